#include "LumentaApp/Kit/SegmentAccessible.h"

#include "LumentaApp/Kit/ChipButton.h"

namespace lumenta {

SegmentAccessible::SegmentAccessible(ChipButton* segment) : KitButtonAccessible(segment, QAccessible::RadioButton) {}

QAccessible::State SegmentAccessible::state() const {
    QAccessible::State state = KitButtonAccessible::state();
    state.checkable = true;
    state.checked = button()->isActive();
    return state;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> SegmentAccessible::relations(
    QAccessible::Relation match) const {
    auto found = KitButtonAccessible::relations(match);
    QWidget* control = button()->parentWidget();
    if ((match & QAccessible::Label) && control && !control->accessibleName().isEmpty()) {
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control))
            found.append({iface, QAccessible::Label});
    }
    return found;
}

}  // namespace lumenta
