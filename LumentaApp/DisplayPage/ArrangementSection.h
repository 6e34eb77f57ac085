#pragma once

#include "DisplayCore/Geometry/ArrangementEdge.h"
#include "DisplayCore/Model/Display.h"
#include "LumentaApp/Kit/FormSection.h"

#include <memory>
#include <string>
#include <vector>

namespace lumenta {

class Announcer;
class AppStore;
class CapsuleButton;
class ElidedLabel;
class MenuPicker;
class LabeledRow;

// One display's place in the desktop: the menu bar (optionally), a move beside
// another display by edge, and mirroring.
class ArrangementSection : public FormSection {
    Q_OBJECT
public:
    ArrangementSection(AppStore& store, const Display& display, const QString& title, const QString& footnote,
                       bool offersMenuBar, QWidget* parent = nullptr);
    ~ArrangementSection() override;
    void update(const Display& display);
    const std::string& anchorID() const { return anchorID_; }
    // The "Move" button's action. A display that moved is announced with its
    // new place, since a reader sees no map.
    void move();
    void setAnnouncer(std::shared_ptr<Announcer> announcer);

private:
    std::vector<Display> others() const;
    std::vector<Display> anchors() const;

    AppStore& store_;
    std::shared_ptr<Announcer> announcer_;
    Display display_;
    bool offersMenuBar_;
    std::string anchorID_;
    ArrangementEdge edge_ = ArrangementEdge::right;
    std::vector<std::string> anchorIDs_;
    std::vector<std::string> mirrorIDs_;
    LabeledRow* menuBarRow_ = nullptr;
    CapsuleButton* setAsMain_ = nullptr;
    ElidedLabel* onThisDisplay_ = nullptr;
    LabeledRow* positionRow_ = nullptr;
    MenuPicker* edgePicker_ = nullptr;
    MenuPicker* anchorPicker_ = nullptr;
    CapsuleButton* move_ = nullptr;
    MenuPicker* mirror_ = nullptr;
};

}  // namespace lumenta
