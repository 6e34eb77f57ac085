// The extent of a Display in the desktop.

#include "DisplayCore/Model/Display.h"

#include <limits>

namespace lumenta {

std::optional<DisplaySize> Display::logicalSize() const {
    if (!currentMode) return std::nullopt;
    // A listed mode is in the display's present orientation: a display turned a
    // quarter lists its modes with the sides already exchanged.
    const int64_t width = currentMode->width;
    const int64_t height = currentMode->height;
    // Refused (absent): a mode too large for 32-bit desktop coordinates.
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int64_t highest = std::numeric_limits<int32_t>::max();
    if (width < lowest || width > highest || height < lowest || height > highest) return std::nullopt;
    return DisplaySize{.width = static_cast<int32_t>(width), .height = static_cast<int32_t>(height)};
}

std::optional<DisplayRect> Display::bounds() const {
    const auto size = logicalSize();
    if (!size) return std::nullopt;
    return DisplayRect::from(origin, *size);
}

}  // namespace lumenta
