#include "DisplayCore/Rules/CombinedBrightness.h"

#include <algorithm>

namespace lumenta {

CombinedBrightness::Levels CombinedBrightness::levels(double position, double floor) {
    const double p = position >= 0 ? position : 0;  // negative or NaN
    if (p >= 1) return {.hardware = 1, .software = 1};
    if (p >= 0.5) return {.hardware = (p - 0.5) * 2, .software = 1};
    return {.hardware = 0, .software = floor + (1 - floor) * 2 * p};
}

double CombinedBrightness::position(double hardware, double software, double floor) {
    // Just under 1, so a level that is 1 up to rounding counts as undimmed.
    if (software < 0.999999999 && floor < 1) {
        const double p = (software - floor) / (1 - floor) * 0.5;
        if (!(p >= 0)) return 0;  // below 0 or NaN
        return std::min(p, 0.5);
    }
    if (!(hardware >= 0)) return 0.5;  // negative or NaN
    return 0.5 + 0.5 * std::min(hardware, 1.0);
}

}  // namespace lumenta
