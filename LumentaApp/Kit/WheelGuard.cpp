#include "LumentaApp/Kit/WheelGuard.h"

#include <QEvent>
#include <QWidget>

namespace lumenta {

WheelGuard::WheelGuard(QWidget* control, Wheel wheel) : QObject(control), wheel_(wheel) {
    control->installEventFilter(this);
}

void WheelGuard::guard(QWidget* control, Wheel wheel) {
    if (!control) return;
    // The wheel must not give the focus, or the next notch would step the control.
    const auto policy = control->focusPolicy();
    if ((policy & Qt::WheelFocus) == Qt::WheelFocus) control->setFocusPolicy(Qt::StrongFocus);
    if (auto* existing = control->findChild<WheelGuard*>(QString(), Qt::FindDirectChildrenOnly)) {
        existing->wheel_ = wheel;
        return;
    }
    new WheelGuard(control, wheel);
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
    const auto* control = static_cast<QWidget*>(watched);
    if (wheel_ == Wheel::stepsWhenFocused && control->hasFocus()) return false;
    // Handled here but not accepted: the application hands an ignored wheel
    // event on to the parents, up to the scroll area that holds the page.
    event->ignore();
    return true;
}

}  // namespace lumenta
