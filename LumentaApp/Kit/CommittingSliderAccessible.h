#pragma once

#include <QAccessibleWidget>

namespace lumenta {

class CommittingSlider;

// The interface of the kit's slider: its value is a percentage of the value it
// stands for (0.8 reads as 80), not the position of its thumb among the
// slider's 10,000 steps, so a reader says what the slider shows. Its value
// text is the one its owner shows beside it, when the owner gives one. A value
// a client sets moves the slider as a key press does and commits after the
// same delay.
class CommittingSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit CommittingSliderAccessible(CommittingSlider* slider);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    CommittingSlider* slider() const;
};

}  // namespace lumenta
