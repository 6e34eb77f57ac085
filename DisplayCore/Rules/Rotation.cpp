#include "DisplayCore/Rules/Rotation.h"

#include "DisplayCore/Model/DisplayError.h"

#include <cmath>

namespace lumenta {

int64_t Rotation::validate(double degrees) {
    // Comparing as doubles needs no conversion of the input, so NaN, infinities and huge values
    // simply match nothing.
    for (const auto allowedDegrees : allowed) {
        if (degrees == static_cast<double>(allowedDegrees)) return allowedDegrees;
    }
    throw DisplayError::invalid("Rotation must be 0°, 90°, 180°, or 270°.");
}

bool Rotation::matches(double a, double b) { return std::fabs(a - b) < 0.5; }

std::string Rotation::title(int64_t degrees) {
    if (degrees == 0) return "Standard";
    return std::to_string(degrees) + "°";
}

}  // namespace lumenta
