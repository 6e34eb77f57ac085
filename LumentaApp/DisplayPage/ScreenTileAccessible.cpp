#include "LumentaApp/DisplayPage/ScreenTileAccessible.h"

#include <QAbstractButton>

namespace lumenta {

ScreenTileAccessible::ScreenTileAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

QAbstractButton* ScreenTileAccessible::button() const { return static_cast<QAbstractButton*>(widget()); }

QAccessible::State ScreenTileAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    state.selected = button()->isChecked();
    return state;
}

QStringList ScreenTileAccessible::actionNames() const {
    QStringList names = QAccessibleWidget::actionNames();
    if (button()->isEnabled()) names << pressAction();
    return names;
}

void ScreenTileAccessible::doAction(const QString& name) {
    if (name == pressAction()) {
        if (button()->isEnabled()) button()->click();
        return;
    }
    QAccessibleWidget::doAction(name);
}

}  // namespace lumenta
