/*
 * Presents a CommittingSlider to accessibility clients as a slider with a value interface counted
 * in whole percentages. Reads scale the slider's value and bounds by 100 and round them. Writes
 * divide by 100 and go through editTo, so a client's change takes the same delayed-commit path as
 * a key press.
 */
#include "LumentaApp/Kit/CommittingSliderAccessible.h"

#include "LumentaApp/Kit/CommittingSlider.h"

#include <cmath>

namespace lumenta {
namespace {
constexpr double kPercent = 100;

// Whole percentages, as the slider's own label shows them.
double percentOf(double value) { return std::round(value * kPercent); }
}  // namespace

CommittingSliderAccessible::CommittingSliderAccessible(CommittingSlider* slider)
    : QAccessibleWidget(slider, QAccessible::Slider) {}

// The constructor only accepts a CommittingSlider, so the widget can be cast back without a check.
CommittingSlider* CommittingSliderAccessible::slider() const { return static_cast<CommittingSlider*>(widget()); }

void* CommittingSliderAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Returning this object as the value interface is what lets clients read and set currentValue.
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString CommittingSliderAccessible::text(QAccessible::Text t) const {
    // An empty owner text falls back to the widget's default value text.
    if (t == QAccessible::Value && !slider()->valueText().isEmpty()) return slider()->valueText();
    return QAccessibleWidget::text(t);
}

QVariant CommittingSliderAccessible::currentValue() const { return percentOf(slider()->doubleValue()); }

void CommittingSliderAccessible::setCurrentValue(const QVariant& value) {
    bool ok = false;
    const double percent = value.toDouble(&ok);
    // Non-numeric, infinite or NaN input and a disabled slider are ignored. For example, 45
    // becomes editTo(0.45).
    if (!ok || !std::isfinite(percent) || !slider()->isEnabled()) return;
    slider()->editTo(percent / kPercent);
}

QVariant CommittingSliderAccessible::maximumValue() const { return percentOf(slider()->maximumValue()); }

QVariant CommittingSliderAccessible::minimumValue() const { return percentOf(slider()->minimumValue()); }

// A step of one matches the whole percentages that currentValue reports.
QVariant CommittingSliderAccessible::minimumStepSize() const { return 1.0; }

}  // namespace lumenta
