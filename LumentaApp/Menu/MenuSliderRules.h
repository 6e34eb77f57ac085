#pragma once

#include "LumentaApp/State/AppStore.h"

#include <QString>

#include <optional>
#include <string>

namespace lumenta {

// The brightness slider of the menu panel, as pure maths: which variant shows,
// where the thumb sits, what the value text says and what a release writes.
struct MenuSliderRules {
    MenuSliderRules() = delete;

    enum class Variant { combined, software, caption };
    enum class Source { backlight, ddc };

    struct Hardware {
        Source source = Source::backlight;
        double level = 0;
        friend bool operator==(const Hardware&, const Hardware&) = default;
    };
    // The native backlight wins over the monitor's DDC luminance reading.
    static std::optional<Hardware> hardware(const std::optional<double>& backlight,
                                            const AppStore::HardwareValues& values, const std::string& displayID);
    static Variant variant(const std::optional<Hardware>& hardware, bool softwareDimming);

    // Halves away from zero; NaN and out-of-range values give 0.
    static int64_t rounded(double value);
    // "45%".
    static QString percent(double fraction);
    // The thumb of the combined slider (lower half: software dimming, upper: hardware).
    static double combinedPosition(double software, double floor, double hardware);
    // "Dim 32%", "0%", "50%", "100%".
    static QString combinedText(double position, double floor);

    // What a release of the combined slider writes; each half only when it
    // moves by more than 0.005. The software level is rounded to two decimals.
    struct Writes {
        std::optional<double> hardware;
        std::optional<double> software;
        friend bool operator==(const Writes&, const Writes&) = default;
    };
    static Writes combinedCommit(double position, double floor, double hardwareLevel, double softwareBrightness);
    // The software slider writes the position rounded to two decimals, always.
    static double softwareCommit(double position);
    // `value` held to the range; NaN gives the lower bound.
    static double clamped(double value, double minimum, double maximum);
};

}  // namespace lumenta
