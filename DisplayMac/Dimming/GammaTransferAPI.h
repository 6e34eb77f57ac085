#pragma once

#include "DisplayCore/Codecs/GammaTable.h"

#include <cstdint>
#include <optional>

namespace lumenta {

// Access to the displays' colour transfer tables, as colour-table dimming needs it.
class GammaTransferAPI {
public:
    virtual ~GammaTransferAPI() = default;

    // The display's table; absent when the system cannot read it.
    virtual std::optional<GammaTable> read(uint32_t systemID) = 0;
    // True when the system accepted the table.
    virtual bool write(const GammaTable& table, uint32_t systemID) = 0;
    // Puts the system's own colour settings back, on every display.
    virtual void restoreColorSyncSettings() = 0;
    // The display this one mirrors, or 0.
    virtual uint32_t mirrorsDisplay(uint32_t systemID) = 0;
};

}  // namespace lumenta
