/*
 * Reports each kit segment to assistive clients as a radio button, always checkable, and checked
 * exactly while its button is active.
 */
#include "LumentaApp/Kit/SegmentedControlAccessible.h"

#include "LumentaApp/Kit/ChipButton.h"

namespace lumenta {

SegmentAccessible::SegmentAccessible(ChipButton* segment) : KitButtonAccessible(segment, QAccessible::RadioButton) {}

QAccessible::State SegmentAccessible::state() const {
    QAccessible::State state = KitButtonAccessible::state();
    state.checkable = true;
    state.checked = button()->isActive();
    return state;
}

}  // namespace lumenta
