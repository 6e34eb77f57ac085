#pragma once

#include <cstdint>

namespace lumenta {

// The extent of a display in the desktop, in logical points.
struct DisplaySize {
    int32_t width = 0;
    int32_t height = 0;

    friend bool operator==(const DisplaySize&, const DisplaySize&) = default;
};

}  // namespace lumenta
