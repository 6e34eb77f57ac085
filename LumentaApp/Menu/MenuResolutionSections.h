#pragma once

#include "DisplayCore/Model/Display.h"

#include <QWidget>

#include <functional>

namespace lumenta {

class AppStore;
class Caption;
class LinkButton;
class MenuChoiceGrid;
class SegmentedControl;

// Resolution, refresh rate, More Space and rotation of one display in the
// menu panel. Every tile, chip and segment sends one command; a refresh sends none.
class MenuResolutionSections : public QWidget {
    Q_OBJECT
public:
    MenuResolutionSections(AppStore& store, std::function<void()> openInMain, QWidget* parent = nullptr);

    void setDisplay(const Display& display);

    MenuChoiceGrid* resolutions() const { return resolutions_; }
    MenuChoiceGrid* refreshRates() const { return refreshRates_; }
    MenuChoiceGrid* moreSpace() const { return moreSpace_; }
    SegmentedControl* rotation() const { return rotation_; }
    LinkButton* allResolutions() const { return allResolutions_; }
    QWidget* refreshSection() const { return refreshSection_; }
    QWidget* moreSpaceSection() const { return moreSpaceSection_; }

private:
    QWidget* section(const QString& title, QWidget* content, QWidget* below = nullptr);

    AppStore& store_;
    Display display_;
    MenuChoiceGrid* resolutions_ = nullptr;
    LinkButton* allResolutions_ = nullptr;
    MenuChoiceGrid* refreshRates_ = nullptr;
    QWidget* refreshSection_ = nullptr;
    MenuChoiceGrid* moreSpace_ = nullptr;
    QWidget* moreSpaceSection_ = nullptr;
    SegmentedControl* rotation_ = nullptr;
};

}  // namespace lumenta
