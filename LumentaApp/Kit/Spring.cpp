#include "LumentaApp/Kit/Spring.h"

#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace lumenta {
namespace {

// Periods the motion lasts; by then the spring is within 0.1 % of its rest.
constexpr double kSettle = 1.5;

// x(t) = 1 − (1 + ωt)·e^(−ωt) with ω = 2π / response, over t in [0, 1.5 periods],
// scaled so that it ends exactly at 1.
qreal criticallyDamped(qreal progress) {
    constexpr double k = 2 * std::numbers::pi * kSettle;
    static const double end = 1 - (1 + k) * std::exp(-k);
    const double x = k * progress;
    return (1 - (1 + x) * std::exp(-x)) / end;
}

}  // namespace

QEasingCurve Spring::curve() {
    QEasingCurve curve;
    curve.setCustomType(criticallyDamped);
    return curve;
}

int Spring::duration(double response) { return static_cast<int>(std::lround(response * kSettle * 1000)); }

void Spring::apply(QVariantAnimation& animation, double response) {
    animation.setEasingCurve(curve());
    animation.setDuration(duration(response));
}

}  // namespace lumenta
