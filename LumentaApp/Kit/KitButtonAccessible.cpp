#include "LumentaApp/Kit/KitButtonAccessible.h"

#include "LumentaApp/Kit/KitButton.h"

namespace lumenta {

KitButtonAccessible::KitButtonAccessible(KitButton* button) : KitButtonAccessible(button, QAccessible::Button) {}

KitButtonAccessible::KitButtonAccessible(KitButton* button, QAccessible::Role role) : LeafAccessible(button, role) {}

KitButton* KitButtonAccessible::button() const { return static_cast<KitButton*>(widget()); }

QString KitButtonAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Name && button()->accessibleName().isEmpty()) return button()->text();
    return QAccessibleWidget::text(t);
}

QAccessible::State KitButtonAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = button()->isDown();
    // A button scrolled out of its view (a long strip of capsules) is not
    // showing, so a reader's review of the window skips it.
    if (!state.invisible && button()->visibleRegion().isEmpty()) state.offscreen = true;
    // The kit makes a choice button checkable only to hold the current choice.
    if (button()->isCheckable()) {
        state.selectable = true;
        state.selected = button()->isActive();
    }
    return state;
}

QStringList KitButtonAccessible::actionNames() const {
    QStringList names;
    if (button()->isEnabled()) names << QAccessibleActionInterface::pressAction();
    return names + QAccessibleWidget::actionNames();
}

void KitButtonAccessible::doAction(const QString& actionName) {
    if (actionName == QAccessibleActionInterface::pressAction()) {
        if (button()->isEnabled()) button()->click();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

QStringList KitButtonAccessible::keyBindingsForAction(const QString& actionName) const {
    if (actionName == QAccessibleActionInterface::pressAction() && !button()->shortcut().isEmpty()) {
        return {button()->shortcut().toString(QKeySequence::NativeText)};
    }
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

}  // namespace lumenta
