#pragma once

#include <cstdint>

namespace lumenta {

// One VCP feature as a monitor reports it.
struct DDCReading {
    uint16_t current = 0;  // the feature's present value
    uint16_t maximum = 0;  // the largest value the monitor accepts

    bool operator==(const DDCReading&) const = default;
};

}  // namespace lumenta
