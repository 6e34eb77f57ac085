#include "LumentaApp/DisplayPage/TileAccessible.h"

#include <QAbstractButton>

namespace lumenta {

TileAccessible::TileAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

QAbstractButton* TileAccessible::button() const { return static_cast<QAbstractButton*>(widget()); }

QAccessible::State TileAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = button()->isChecked();
    return state;
}

QStringList TileAccessible::actionNames() const {
    QStringList names = QAccessibleWidget::actionNames();
    if (button()->isEnabled()) names << pressAction() << toggleAction();
    return names;
}

void TileAccessible::doAction(const QString& name) {
    if (name == pressAction() || name == toggleAction()) {
        if (button()->isEnabled()) button()->click();
        return;
    }
    QAccessibleWidget::doAction(name);
}

}  // namespace lumenta
