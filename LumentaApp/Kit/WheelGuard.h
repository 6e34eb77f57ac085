#pragma once

#include <QObject>

class QWidget;

namespace lumenta {

// The kit's one rule for the wheel over a value control (a picker, a slider, a
// spin box): pages are scrolled with the wheel, so a wheel over a control
// scrolls the page it sits in and changes nothing. A control that steps with
// the wheel does so only while it already has the keyboard focus; the wheel
// never gives a control the focus.
class WheelGuard final : public QObject {
    Q_OBJECT
public:
    enum class Wheel {
        // The wheel never changes the control (pickers).
        passes,
        // The wheel changes the control only while it has the focus (sliders).
        stepsWhenFocused,
    };

    // Puts the rule on `control` for its lifetime; a second call changes the mode.
    static void guard(QWidget* control, Wheel wheel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WheelGuard(QWidget* control, Wheel wheel);

    Wheel wheel_;
};

}  // namespace lumenta
