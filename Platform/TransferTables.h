#pragma once

#include "Platform/WindowServer.h"

#include <cstdint>
#include <span>

namespace lumenta {

// The displays' colour transfer (gamma) tables, the window server's public side:
// one lookup curve per channel, entries nominally 0 (black) … 1 (full output).
class TransferTables {
public:
    virtual ~TransferTables() = default;

    // Reads the display's table into the three buffers; their common size is the
    // capacity (the smallest of the three sizes counts). `sampleCount` is how many
    // entries per channel the system wrote, which may be fewer than the capacity.
    virtual int32_t readTransferTable(DisplayID display, std::span<float> red, std::span<float> green,
                                      std::span<float> blue, uint32_t& sampleCount) = 0;
    // Sets the display's table; the three channels must have the same, non-zero
    // number of entries.
    virtual int32_t writeTransferTable(DisplayID display, std::span<const float> red, std::span<const float> green,
                                       std::span<const float> blue) = 0;
    // Puts the system's own colour settings back on every display.
    virtual void restoreColorSyncSettings() = 0;
};

}  // namespace lumenta
