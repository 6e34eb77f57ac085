/*
 * Derives "More Space" modes from a display's own mode list. nativeSize picks the largest 1x mode
 * that is not a More Space mode. modes scales that width by each factor, rounds it, and filters
 * the result by the size limit, by the widest own mode, by the refused widths and by repeats, then
 * builds HiDPI modes at twice the size. textPercent relates a chosen mode back to the native
 * width. definition and serialNumber turn a mode into a virtual-display description whose serial
 * is a hash of the display id and size.
 */
#include "DisplayCore/Scaling/ExtendedScaling.h"

#include "DisplayCore/Support/TextRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace lumenta {

bool isExtendedScaling(const DisplayMode& mode) { return mode.id.starts_with(ExtendedScaling::modePrefix); }

namespace ExtendedScaling {

namespace {

// 2^63: the first double past int64_t.
constexpr double kInt64Bound = 9223372036854775808.0;

// More Space modes are excluded, so nativeSize never bases new sizes on modes this code generated.
bool isOneX(const DisplayMode& mode) {
    return !isExtendedScaling(mode) && mode.width >= mode.pixelWidth && mode.height >= mode.pixelHeight;
}

// width × height; saturates at the ends of int64_t, which only sizes no
// display can have reach.
int64_t area(const DisplayMode& mode) {
    int64_t product = 0;
    // __builtin_mul_overflow is the GCC/Clang builtin: it stores the wrapped product and returns
    // true on overflow. The sign of the true product then picks the end to saturate to.
    if (__builtin_mul_overflow(mode.width, mode.height, &product)) {
        return (mode.width < 0) == (mode.height < 0) ? std::numeric_limits<int64_t>::max()
                                                     : std::numeric_limits<int64_t>::min();
    }
    return product;
}

// Halves away from zero.
double roundToMultiple(double value, double step) { return std::round(value / step) * step; }

double usableRate(double refreshRate) {
    // The negated test also catches NaN, because every comparison with NaN is false.
    if (!(std::isfinite(refreshRate) && refreshRate > 0)) return kDefaultRefreshRate;
    return std::clamp(refreshRate, kMinimumRefreshRate, kMaximumRefreshRate);
}

}  // namespace

std::optional<Size> nativeSize(const std::vector<DisplayMode>& modes) {
    const DisplayMode* largest = nullptr;
    for (const auto& mode : modes) {
        if (!isOneX(mode)) continue;
        // The strict > keeps the first of equal areas.
        if (!largest || area(mode) > area(*largest)) largest = &mode;
    }
    if (!largest) return std::nullopt;
    return Size{.width = largest->width, .height = largest->height};
}

std::vector<DisplayMode> modes(const std::vector<DisplayMode>& modes, double refreshRate) {
    const auto native = nativeSize(modes);
    // A zero native width would divide by zero in the height formula below.
    if (!native || native->width < 1 || native->height < 1) return {};

    int64_t widest = 0;
    bool anyOwnMode = false;
    for (const auto& mode : modes) {
        if (isExtendedScaling(mode)) continue;
        // widest is the widest logical width among the display's own modes; the first own mode
        // seeds it, so negative widths are handled.
        widest = anyOwnMode ? std::max(widest, mode.width) : mode.width;
        anyOwnMode = true;
    }

    const double rate = usableRate(refreshRate);
    const auto nativeWidth = static_cast<double>(native->width);
    const auto nativeHeight = static_cast<double>(native->height);
    std::vector<DisplayMode> result;
    for (const double factor : kScaleFactors) {
        // Worked example: native 1512×982 at factor 1.2 gives 1814.4, which rounds to 1816 (227 ×
        // 8). The height is 982 × 1816 / 1512 ≈ 1179.44, which rounds to 1180. The result is
        // "scaled:1816x1180" with 3632×2360 pixels.
        const double width = roundToMultiple(nativeWidth * factor, 8);
        const double height = roundToMultiple(nativeHeight * width / nativeWidth, 2);
        // Both sizes are checked against the limit while still doubles, so the
        // conversions below only ever see 0 to 4096.
        if (!(width <= kSizeLimit && height <= kSizeLimit && width >= 0 && height >= 0)) continue;
        const auto w = static_cast<int64_t>(width);
        const auto h = static_cast<int64_t>(height);
        // A size no wider than what the display already offers adds no space.
        if (w <= widest) continue;
        if (std::find(refusedWidths.begin(), refusedWidths.end(), w) != refusedWidths.end()) continue;
        // Two factors can round to the same width; only the first is kept. Because the factors
        // ascend, the result stays in ascending width.
        const bool repeated = std::any_of(result.begin(), result.end(),
                                          [&](const DisplayMode& earlier) { return earlier.width == w; });
        if (repeated) continue;
        result.push_back(DisplayMode{.id = std::string(modePrefix) + std::to_string(w) + "x" + std::to_string(h),
                                     .width = w,
                                     .height = h,
                                     .pixelWidth = w * 2,
                                     .pixelHeight = h * 2,
                                     .refreshRate = rate});
    }
    return result;
}

std::optional<int64_t> textPercent(const DisplayMode& mode, const std::vector<DisplayMode>& modes) {
    // A width of 0 or less would make the division below meaningless.
    if (!isExtendedScaling(mode) || mode.width <= 0) return std::nullopt;
    const auto native = nativeSize(modes);
    if (!native) return std::nullopt;
    // For example, native 1512 and mode 1816 give 83.26, which rounds to 83.
    const double percent =
        std::round(static_cast<double>(native->width) / static_cast<double>(mode.width) * 100);
    // Refused rather than saturated: a percentage past int64_t means nothing.
    if (!(percent >= -kInt64Bound && percent < kInt64Bound)) return std::nullopt;
    return static_cast<int64_t>(percent);
}

VirtualDisplayDefinition definition(const Display& display, const DisplayMode& mode, const UuidSource& uuids) {
    const std::string fullName = display.name + std::string(kNameSuffix);
    // The serial text holds no random part, so the same display and size always give the same
    // serial, e.g. "<id>/1816x1180".
    const std::string serialText = display.id + "/" + std::to_string(mode.width) + "x" + std::to_string(mode.height);
    return VirtualDisplayDefinition{
        .id = uuids(),
        .name = std::string(TextRules::prefixCharacters(fullName, kNameLimit)),
        .serialNumber = serialNumber(serialText),
        .hiDPI = true,
        .pixelsPerInch = kPixelsPerInch,
        .modes = {{.width = mode.width, .height = mode.height, .refreshRate = mode.refreshRate}},
        .connectAtLaunch = false};
}

uint32_t serialNumber(std::string_view text) {
    // XOR each byte into the hash, then multiply by the prime, once per byte in order.
    uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;  // unsigned: wraps modulo 2^32
    }
    return hash == 0 ? 1 : hash;
}

}  // namespace ExtendedScaling

}  // namespace lumenta
