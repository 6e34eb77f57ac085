#pragma once

#include "DisplayCore/Json/JsonFwd.h"

#include <cstdint>
#include <optional>

namespace lumenta {

// A display's colour transfer tables in a machine fixture. Tables are ramps from 0
// to a peak, the same in every channel.
struct FixtureGamma {
    // The system's own table, which a restore of the colour settings puts back:
    // `entries` entries per channel (1…1024) rising to `peak` (0…16).
    int64_t entries = 256;
    double peak = 1;
    // The table in place when the session starts, as another program left it: the
    // same number of entries rising to this peak (0…16). Without it, the system's own table.
    std::optional<double> startPeak;
    // A table written to the display reads back with its middle red entry off by
    // this much (−1…1; 0: as written).
    double readBackOffset = 0;

    friend bool operator==(const FixtureGamma&, const FixtureGamma&) = default;
};

void decodeJson(const JsonReader& reader, FixtureGamma& gamma);

}  // namespace lumenta
