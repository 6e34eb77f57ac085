/*
 * Adapts the platform's transfer-table and window-server services to GammaTransferAPI. Either
 * service may be absent: reads then return nothing, writes fail, restoring does nothing, and
 * mirroring reports kNullDisplay.
 */
#include "DisplayMac/Dimming/CoreGraphicsTransfer.h"

#include "Platform/PlatformFactory.h"

#include <algorithm>
#include <vector>

namespace lumenta {

CoreGraphicsTransfer::CoreGraphicsTransfer() : CoreGraphicsTransfer(sharedPlatform()) {}

CoreGraphicsTransfer::CoreGraphicsTransfer(const PlatformServices& platform)
    : tables_(platform.transferTables), windowServer_(platform.windowServer) {}

std::optional<GammaTable> CoreGraphicsTransfer::read(uint32_t systemID) {
    if (!tables_) return std::nullopt;
    constexpr size_t capacity = GammaTable::size;
    // The three channel buffers are zero-filled to the full table size before the system fills
    // them and reports how many samples it wrote.
    std::vector<float> red(capacity, 0.0f);
    std::vector<float> green(capacity, 0.0f);
    std::vector<float> blue(capacity, 0.0f);
    uint32_t sampleCount = 0;
    if (tables_->readTransferTable(systemID, red, green, blue, sampleCount) != WindowServerStatus::success) {
        return std::nullopt;
    }
    // Never trust the count beyond the buffers handed over.
    const size_t count = std::min<size_t>(sampleCount, capacity);
    // All three channels are cut to the same count. A report of 1024 keeps 256 entries, while a
    // report of 17 leaves 17.
    red.resize(count);
    green.resize(count);
    blue.resize(count);
    return GammaTable{.red = std::move(red), .green = std::move(green), .blue = std::move(blue)};
}

bool CoreGraphicsTransfer::write(const GammaTable& table, uint32_t systemID) {
    constexpr size_t size = GammaTable::size;
    // The table size is checked before the service's presence, so a wrongly sized table fails even
    // when no service exists.
    if (table.red.size() != size || table.green.size() != size || table.blue.size() != size) return false;
    if (!tables_) return false;
    return tables_->writeTransferTable(systemID, table.red, table.green, table.blue) == WindowServerStatus::success;
}

void CoreGraphicsTransfer::restoreColorSyncSettings() {
    if (tables_) tables_->restoreColorSyncSettings();
}

uint32_t CoreGraphicsTransfer::mirrorsDisplay(uint32_t systemID) {
    return windowServer_ ? windowServer_->mirrorsDisplay(systemID) : kNullDisplay;
}

}  // namespace lumenta
