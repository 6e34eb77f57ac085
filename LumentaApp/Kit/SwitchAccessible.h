#pragma once

#include <QAccessibleWidget>

namespace lumenta {

class Switch;

// The interface of the kit's switch: a check box that a client toggles as a
// Space press does. Unlike Qt's own button interface it claims to control
// nothing: Qt would name whatever object receives the switch's signal (a whole
// section, unnamed) as the thing the switch controls.
class SwitchAccessible : public QAccessibleWidget {
public:
    explicit SwitchAccessible(Switch* control);

    QAccessible::State state() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match = QAccessible::AllRelations) const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    Switch* control() const;
};

}  // namespace lumenta
