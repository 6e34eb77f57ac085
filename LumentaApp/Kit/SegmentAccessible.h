#pragma once

#include "LumentaApp/Kit/KitButtonAccessible.h"

namespace lumenta {

class ChipButton;

// A segment of a segmented control: one radio button of its row, checked
// while it is the selected segment, as a segmented picker reads elsewhere.
// Readers speak a radio button's checked state, not the selected state of a
// push button. It is labelled by its control while the control has a name
// ("Rotation"): readers take a radio button's group title from that relation.
// Pressing it does what a click does; the control decides the selection, so
// nothing toggles.
class SegmentAccessible final : public KitButtonAccessible {
public:
    explicit SegmentAccessible(ChipButton* segment);

    QAccessible::State state() const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match = QAccessible::AllRelations) const override;
};

}  // namespace lumenta
