#pragma once

#include "LumentaApp/Kit/LeafAccessible.h"

namespace lumenta {

class Switch;

// The interface of the kit's switch: a check box that a client toggles as a
// Space press does. Unlike Qt's own button interface it claims to control
// nothing: Qt would name whatever object receives the switch's signal (a whole
// section, unnamed) as the thing the switch controls.
class SwitchAccessible : public LeafAccessible {
public:
    explicit SwitchAccessible(Switch* control);

    QAccessible::State state() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match = QAccessible::AllRelations) const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    Switch* control() const;
};

}  // namespace lumenta
