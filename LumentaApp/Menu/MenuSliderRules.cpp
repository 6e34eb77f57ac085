/*
 * Pure functions behind the menu's brightness slider: they pick the hardware level and the
 * variant, turn a combined position into a thumb place and a text, and decide what a release
 * writes. The combined functions leave the split between software dimming and hardware level to
 * CombinedBrightness. This code only rounds, formats and drops small changes.
 */
#include "LumentaApp/Menu/MenuSliderRules.h"

#include "DisplayCore/Rules/CombinedBrightness.h"

#include <cmath>

namespace lumenta {

namespace {
constexpr double kWriteThreshold = 0.005;
// Software brightness at or above this counts as undimmed, so the lower half reads "0%" instead of
// "Dim 100%".
constexpr double kUndimmed = 0.995;
}  // namespace

std::optional<MenuSliderRules::Hardware> MenuSliderRules::hardware(const std::optional<double>& backlight,
                                                                   const AppStore::HardwareValues& values,
                                                                   const std::string& displayID) {
    // A backlight level is used as it is, and the DDC readings are not consulted.
    if (backlight) return Hardware{.source = Source::backlight, .level = *backlight};
    const auto display = values.find(displayID);
    if (display == values.end()) return std::nullopt;
    const auto reading = display->second.find(HardwareControl::luminance);
    // A reading with a zero maximum gives no fraction. Otherwise, current 30 of maximum 60 gives
    // level 0.5.
    if (reading == display->second.end() || reading->second.maximum <= 0) return std::nullopt;
    return Hardware{.source = Source::ddc,
                    .level = static_cast<double>(reading->second.current) / static_cast<double>(reading->second.maximum)};
}

MenuSliderRules::Variant MenuSliderRules::variant(const std::optional<Hardware>& hardware, bool softwareDimming) {
    if (hardware) return Variant::combined;
    return softwareDimming ? Variant::software : Variant::caption;
}

int64_t MenuSliderRules::rounded(double value) {
    // Infinities, NaN and magnitudes above 1e15 give 0, which keeps the int64_t cast well inside
    // its range.
    if (!std::isfinite(value) || std::fabs(value) > 1e15) return 0;
    return static_cast<int64_t>(std::round(value));  // std::round: halves away from zero
}

QString MenuSliderRules::percent(double fraction) {
    // 0.456 becomes 45.6, then 46, then "46%".
    return QString::number(rounded(fraction * 100)) + QStringLiteral("%");
}

double MenuSliderRules::combinedPosition(double software, double floor, double hardware) {
    return CombinedBrightness::position(hardware, software, floor);
}

QString MenuSliderRules::combinedText(double position, double floor) {
    const double x = position >= 0 ? position : 0;  // negative or NaN
    if (x >= 1) return QStringLiteral("100%");
    // In the upper half the text is the hardware level that CombinedBrightness gives for this
    // position.
    if (x >= 0.5) return percent(CombinedBrightness::levels(x, floor).hardware);
    const double software = CombinedBrightness::levels(x, floor).software;
    if (software < kUndimmed) return QStringLiteral("Dim ") + percent(software);
    return QStringLiteral("0%");
}

MenuSliderRules::Writes MenuSliderRules::combinedCommit(double position, double floor, double hardwareLevel,
                                                        double softwareBrightness) {
    const auto target = CombinedBrightness::levels(position, floor);
    Writes writes;
    // A level that is not a number always differs.
    if (!(std::fabs(target.hardware - hardwareLevel) <= kWriteThreshold)) writes.hardware = target.hardware;
    // Only the software half is rounded before it is written. Target 0.3249 against a current 0.31
    // differs by 0.0149, so 0.32 is written.
    if (!(std::fabs(target.software - softwareBrightness) <= kWriteThreshold)) {
        writes.software = softwareCommit(target.software);
    }
    return writes;
}

double MenuSliderRules::softwareCommit(double position) {
    // 0.456 becomes 45.6, then 46, then 0.46. NaN becomes 0.
    return static_cast<double>(rounded(position * 100)) / 100;
}

double MenuSliderRules::clamped(double value, double minimum, double maximum) {
    // The negated test is what sends NaN here, because every comparison with NaN is false.
    if (!(value >= minimum)) return minimum;
    if (value > maximum) return maximum;
    return value;
}

}  // namespace lumenta
