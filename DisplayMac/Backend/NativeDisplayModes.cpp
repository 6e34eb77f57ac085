/*
 * Reads a display's modes directly from the window server framework, loaded at run time, and
 * selects one of those modes inside a configuration transaction. The constructor opens the
 * framework and stores each looked-up function in a public member, which stays empty when the
 * symbol is absent. inventory needs count, describe, current and configure; the VRR, ProMotion and
 * minimum-rate functions only add detail. Each mode record is decoded at fixed little-endian
 * offsets and checked, and its rate is taken from the public mode list when a matching mode exists
 * there. One failing record, or a current mode that fails a check, rejects the whole list, and the
 * "cgs:<index>" ids it produces are what set parses back.
 */
#include "DisplayMac/Backend/NativeDisplayModes.h"

#include "DisplayCore/Model/DisplayError.h"
#include "Platform/PlatformFactory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <string>

namespace lumenta {

namespace {

constexpr const char* kSkyLight = "/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight";
// Mode counts outside 1 to this bound make inventory return absent.
constexpr int32_t kMaximumModes = 16384;

// Assembles four bytes starting at offset, least significant first: bytes 0x10, 0x01, 0, 0 give
// 0x0110, which is 272. The largest offset read, 208, ends at byte 211, inside the 216-byte
// record.
uint32_t readUInt32(const std::array<uint8_t, NativeDisplayModes::kRecordSize>& record, size_t offset) {
    return static_cast<uint32_t>(record[offset]) | static_cast<uint32_t>(record[offset + 1]) << 8 |
           static_cast<uint32_t>(record[offset + 2]) << 16 | static_cast<uint32_t>(record[offset + 3]) << 24;
}

// Accepts 1 through 65536 inclusive, so a zero field from an unwritten record fails.
bool isSize(uint32_t value) { return value >= 1 && value <= 65536; }

// The decimal Int32 after "cgs:", with an optional sign.
std::optional<int32_t> modeIndex(const std::string& id) {
    constexpr std::string_view prefix = "cgs:";
    if (!id.starts_with(prefix)) return std::nullopt;
    std::string_view digits = std::string_view(id).substr(prefix.size());
    if (digits.starts_with('+')) digits.remove_prefix(1);
    // "cgs:" and "cgs:+" carry no digits and give absent.
    if (digits.empty()) return std::nullopt;
    int32_t index = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // from_chars fails on a value beyond Int32 range, and trailing text such as "cgs:7a" fails the
    // end check.
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return index;
}

}  // namespace

NativeDisplayModes::NativeDisplayModes() : NativeDisplayModes(sharedPlatform()) {}

NativeDisplayModes::NativeDisplayModes(const PlatformServices& platform)
    : symbols_(platform.symbols), windowServer_(platform.windowServer) {
    // When the framework does not open, every function member stays empty, so inventory returns
    // absent and set throws.
    handle = symbols_->open(kSkyLight, kOpenLazyLocal);
    if (!handle) return;
    count = symbols_->lookup<void(uint32_t, int32_t*)>(handle, "CGSGetNumberOfDisplayModes");
    describe = symbols_->lookup<void(uint32_t, int32_t, uint8_t*, int32_t)>(handle,
                                                                             "CGSGetDisplayModeDescriptionOfLength");
    current = symbols_->lookup<int32_t(uint32_t, int32_t*)>(handle, "CGSGetCurrentDisplayMode");
    vrr = symbols_->lookup<bool(uint32_t, int32_t)>(handle, "SLSIsDisplayModeVRR");
    promotion = symbols_->lookup<bool(uint32_t, int32_t)>(handle, "SLSIsDisplayModeProMotion");
    minimum = symbols_->lookup<int32_t(uint32_t, int32_t, float*)>(handle, "SLSGetDisplayModeMinRefreshRate");
    configure = symbols_->lookup<int32_t(DisplayTransaction, uint32_t, int32_t)>(handle, "CGSConfigureDisplayMode");
}

NativeDisplayModes::~NativeDisplayModes() {
    // Only an opened handle is closed; copying is deleted, so it is closed once.
    if (handle) symbols_->close(*handle);
}

std::optional<NativeDisplayModes::Inventory> NativeDisplayModes::inventory(
    uint32_t systemID, const std::vector<WindowServerMode>& publicModes) const {
    // These four are required; the VRR, ProMotion and minimum-rate functions are optional.
    if (!count || !describe || !current || !configure) return std::nullopt;

    int32_t modeCount = 0;
    // modeCount starts at zero, so a call that writes nothing leads to absent below.
    count(systemID, &modeCount);
    if (modeCount < 1 || modeCount > kMaximumModes) return std::nullopt;
    int32_t currentIndex = -1;
    if (current(systemID, &currentIndex) != 0 || currentIndex < 0 || currentIndex >= modeCount) return std::nullopt;

    Inventory inventory;
    std::optional<DisplayMode> currentMode;
    for (int32_t index = 0; index < modeCount; ++index) {
        // Zero-filled before each describe call, so bytes it leaves unwritten read as zero and
        // fail the number or size checks.
        std::array<uint8_t, kRecordSize> record{};
        describe(systemID, index, record.data(), kRecordSize);
        const uint32_t number = readUInt32(record, 0);
        const uint32_t width = readUInt32(record, 8);
        const uint32_t height = readUInt32(record, 12);
        const uint32_t bits = readUInt32(record, 28);
        const uint32_t recordRate = readUInt32(record, 36);
        const uint32_t pixelWidth = readUInt32(record, 200);
        const uint32_t pixelHeight = readUInt32(record, 204);
        const float scale = std::bit_cast<float>(readUInt32(record, 208));
        // One bad record rejects the whole inventory, not just that mode; the scale must be finite
        // and in (0, 8].
        if (number != static_cast<uint32_t>(index) || !isSize(width) || !isSize(height) || !isSize(pixelWidth) ||
            !isSize(pixelHeight) || !std::isfinite(scale) || !(scale > 0) || scale > 8) {
            return std::nullopt;
        }

        double rate = static_cast<double>(recordRate);
        // A public mode with the same index, width and height overrides the record's rate; for
        // example, a public 59.94 replaces a record rate of 60.
        const auto match = std::find_if(publicModes.begin(), publicModes.end(), [&](const WindowServerMode& mode) {
            return mode.ioDisplayModeID == index && mode.width == width && mode.height == height;
        });
        if (match != publicModes.end()) rate = match->refreshRate;
        if (!std::isfinite(rate) || rate < 0 || rate > 10000) return std::nullopt;

        DisplayMode mode{.id = "cgs:" + std::to_string(index),
                         .width = width,
                         .height = height,
                         .pixelWidth = pixelWidth,
                         .pixelHeight = pixelHeight,
                         .refreshRate = rate};
        if (vrr) mode.isVariableRefresh = vrr(systemID, index);
        if (promotion) mode.isProMotion = promotion(systemID, index);
        if (bits >= 1 && bits <= 32) mode.bitsPerComponent = bits;
        // A minimum is kept only when it is positive and no higher than the larger of the two
        // rates: with a record rate of 120 and a public 119.88, a lowest of 48 is kept and 121 is
        // dropped.
        if (mode.isVariableRefresh == true && minimum) {
            float lowest = 0;
            if (minimum(systemID, index, &lowest) == 0 && std::isfinite(lowest) && lowest > 0 &&
                static_cast<double>(lowest) <= std::max(static_cast<double>(recordRate), rate)) {
                mode.minimumRefreshRate = static_cast<double>(lowest);
            }
        }
        // Copied before the move so the current mode survives; its index was already checked to
        // lie inside the count.
        if (index == currentIndex) currentMode = mode;
        inventory.modes.push_back(std::move(mode));
    }
    if (!currentMode) return std::nullopt;
    inventory.current = *currentMode;

    // A private list that disagrees with what the display shows is not trusted.
    const auto shown = windowServer_->currentDisplayMode(systemID);
    // Compared on width, height and pixel sizes only, not on refresh rate.
    if (!shown || shown->width != inventory.current.width || shown->height != inventory.current.height ||
        shown->pixelWidth != inventory.current.pixelWidth || shown->pixelHeight != inventory.current.pixelHeight) {
        return std::nullopt;
    }
    return inventory;
}

void NativeDisplayModes::set(const DisplayMode& mode, uint32_t display, DisplayTransaction transaction) const {
    const auto index = modeIndex(mode.id);
    // A missing or unparsable index, or no configure function, throws before configure is called.
    if (!index || !configure) throw DisplayError::unavailable("Native mode selection is unavailable.");
    const int32_t status = configure(transaction, display, *index);
    // Only a nonzero status fails, and its number goes into the error text.
    if (status != 0) throw DisplayError::backend("Native mode configuration failed (" + std::to_string(status) + ").");
}

}  // namespace lumenta
