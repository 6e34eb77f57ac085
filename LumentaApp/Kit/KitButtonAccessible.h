#pragma once

#include "LumentaApp/Kit/LeafAccessible.h"

namespace lumenta {

class KitButton;

// The interface of the kit's self-painting buttons. Its press action does
// exactly what a click does; a choice button reports "selectable" and, while
// it is the current choice, "selected" (never "checked": only the owner
// changes the choice, so there is nothing to toggle); one scrolled out of its
// view reports itself offscreen (not showing). The button is a leaf:
// the pieces it draws or hosts are part of its name.
class KitButtonAccessible : public LeafAccessible {
public:
    explicit KitButtonAccessible(KitButton* button);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

protected:
    KitButtonAccessible(KitButton* button, QAccessible::Role role);
    KitButton* button() const;
};

}  // namespace lumenta
