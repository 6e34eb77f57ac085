#include "DisplayCore/Rules/Brightness.h"

#include "DisplayCore/Model/DisplayError.h"

#include <cmath>
#include <string>

namespace lumenta {

void Brightness::validate(double value, DimmingMethod method) {
    const double lowest = minimum(method);
    // The comparisons are false for NaN; infinities fall outside the range.
    if (value >= lowest && value <= 1) return;
    // lowest is one of two small constants, so the rounding cannot leave long's range.
    const long percent = std::lround(lowest * 100);
    throw DisplayError::invalid("Software brightness must be between " + std::to_string(percent) + "% and 100%.");
}

}  // namespace lumenta
