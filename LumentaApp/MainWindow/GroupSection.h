#pragma once

#include "DisplayCore/Model/Display.h"
#include "DisplayCore/Model/DisplayGroup.h"

#include <QWidget>

#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;

namespace lumenta {

class ElidedLabel;

class AppStore;
class CommittingSlider;
class ToneLabel;

// One saved dimming group on the "Groups" page: its name, how many members are
// connected, a delete button, and a slider that dims every connected member
// that software can dim.
class GroupSection final : public QWidget {
    Q_OBJECT
public:
    GroupSection(AppStore& store, DisplayGroup group, QWidget* parent = nullptr);
    const DisplayGroup& group() const { return group_; }
    // The group as saved now (a rename or new members); refreshes.
    void setGroup(DisplayGroup group);
    // The members that are switched on, in list order.
    std::vector<Display> connected() const;
    // The connected members software can dim.
    std::vector<Display> dimmable() const;
    // The software brightness of the first dimmable member, else 1.
    double currentLevel() const;
    // The slider position.
    double value() const { return value_; }
    void refresh();

private:
    void setValue(double value);
    void commit(double level);
    void confirmDelete();

    AppStore& store_;
    DisplayGroup group_;
    double value_ = 1.0;
    std::optional<std::vector<double>> levels_;
    ElidedLabel* name_;
    ToneLabel* count_;
    QAbstractButton* trash_;
    ElidedLabel* members_;
    QWidget* sliderRow_;
    CommittingSlider* slider_;
    ToneLabel* percent_;
};

}  // namespace lumenta
