#pragma once

#include <cstdint>

namespace lumenta {

// A monitor control's present value and the top of its range. Values handed
// out by the hardware controller have a maximum above 0 and a current value
// within 0 … maximum.
struct HardwareValue {
    int64_t current = 0;
    int64_t maximum = 0;

    // current ÷ maximum; 0 for an empty range.
    double fraction() const {
        return maximum > 0 ? static_cast<double>(current) / static_cast<double>(maximum) : 0;
    }

    friend bool operator==(const HardwareValue&, const HardwareValue&) = default;
};

}  // namespace lumenta
