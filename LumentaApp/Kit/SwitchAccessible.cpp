#include "LumentaApp/Kit/SwitchAccessible.h"

#include "LumentaApp/Kit/Switch.h"

namespace lumenta {

SwitchAccessible::SwitchAccessible(Switch* control) : LeafAccessible(control, QAccessible::CheckBox) {}

Switch* SwitchAccessible::control() const { return static_cast<Switch*>(widget()); }

QAccessible::State SwitchAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = control()->isChecked();
    state.pressed = control()->isDown();
    return state;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> SwitchAccessible::relations(
    QAccessible::Relation match) const {
    // Labels that name the switch stay; the receivers of its signal are not
    // what it controls.
    auto found = QAccessibleWidget::relations(match);
    found.removeIf([](const auto& relation) { return relation.second & QAccessible::Controlled; });
    return found;
}

QStringList SwitchAccessible::actionNames() const {
    QStringList names = QAccessibleWidget::actionNames();
    if (control()->isEnabled()) names.prepend(toggleAction());
    return names;
}

void SwitchAccessible::doAction(const QString& actionName) {
    // Toggling emits `toggled`, as Space does; a disabled switch does nothing.
    if (actionName == toggleAction()) {
        if (control()->isEnabled()) control()->toggle();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

}  // namespace lumenta
