#pragma once

#include "DisplayMac/Dimming/GammaTransferAPI.h"
#include "Platform/PlatformServices.h"

#include <memory>

namespace lumenta {

// The transfer tables of the window server. Reads at most 256 entries per channel
// and writes only tables of exactly 256.
class CoreGraphicsTransfer : public GammaTransferAPI {
public:
    // Over the process's platform (sharedPlatform()).
    CoreGraphicsTransfer();
    explicit CoreGraphicsTransfer(const PlatformServices& platform);

    std::optional<GammaTable> read(uint32_t systemID) override;
    bool write(const GammaTable& table, uint32_t systemID) override;
    void restoreColorSyncSettings() override;
    uint32_t mirrorsDisplay(uint32_t systemID) override;

private:
    std::shared_ptr<TransferTables> tables_;
    std::shared_ptr<WindowServer> windowServer_;
};

}  // namespace lumenta
