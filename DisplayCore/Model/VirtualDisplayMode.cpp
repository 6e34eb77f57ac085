/*
 * Checks a virtual display mode against size and rate bounds and converts it to and from JSON.
 */
#include "DisplayCore/Model/VirtualDisplayMode.h"

#include "DisplayCore/Json/JsonCoding.h"
#include "DisplayCore/Model/DisplayError.h"

#include <cmath>
#include <string>

namespace lumenta {

namespace {

constexpr int64_t kMinimumWidth = 320;
constexpr int64_t kMinimumHeight = 200;
constexpr double kMinimumRefreshRate = 24;
constexpr double kMaximumRefreshRate = 240;

}  // namespace

void VirtualDisplayMode::validate(bool hiDPI) const {
    // The upper bound comes from maximumSize, so a HiDPI mode may be at most 4096 wide and high,
    // while any other mode may reach 8192.
    const int64_t maximum = maximumSize(hiDPI);
    // Written so that a NaN rate fails.
    const bool rateValid = std::isfinite(refreshRate) && refreshRate >= kMinimumRefreshRate &&
                           refreshRate <= kMaximumRefreshRate;
    // All bounds are inclusive: 320 × 200 at 24 Hz passes, and 319 wide fails.
    if (width >= kMinimumWidth && width <= maximum && height >= kMinimumHeight && height <= maximum && rateValid) {
        return;
    }
    const std::string limit = std::to_string(maximum);
    // The message names the maximum in use, for example "320–4096 × 200–4096" for a HiDPI mode.
    throw DisplayError::invalid("Virtual display modes require 320–" + limit + " × 200–" + limit +
                                " logical pixels and 24–240 Hz.");
}

Json encodeJson(const VirtualDisplayMode& mode) {
    return Json{{"width", mode.width}, {"height", mode.height}, {"refreshRate", mode.refreshRate}};
}

void decodeJson(const JsonReader& reader, VirtualDisplayMode& mode) {
    mode.width = reader["width"].int64();
    mode.height = reader["height"].int64();
    mode.refreshRate = reader["refreshRate"].number();
}

}  // namespace lumenta
