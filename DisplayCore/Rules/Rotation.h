#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace lumenta {

// The rotations a display can be given, in degrees, and their picker names.
struct Rotation {
    Rotation() = delete;

    // In the order of every orientation picker.
    static constexpr std::array<int64_t, 4> allowed{0, 90, 180, 270};

    // The whole number of degrees when it is one of `allowed`; throws DisplayError::invalid otherwise
    // (fractions, other angles, infinities and NaN).
    static int64_t validate(double degrees);
    // True when the two differ by less than half a degree. No wrap-around: 0 and 360 differ.
    static bool matches(double a, double b);
    // "Standard" for 0, else the number and "°".
    static std::string title(int64_t degrees);
};

}  // namespace lumenta
