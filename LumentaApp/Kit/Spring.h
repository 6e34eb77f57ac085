#pragma once

#include <QEasingCurve>

class QVariantAnimation;

namespace lumenta {

// A critically damped spring (damping fraction 1) as an easing curve: `response`
// is the spring's period in seconds; the motion settles within 1.5 periods.
struct Spring {
    Spring() = delete;
    static QEasingCurve curve();
    // The animation's length in milliseconds for a spring of that response.
    static int duration(double response);
    // Sets up `animation` for a spring of that response.
    static void apply(QVariantAnimation& animation, double response);
};

}  // namespace lumenta
