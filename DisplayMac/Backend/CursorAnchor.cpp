/*
 * Records the pointer's display and position before a configuration change and puts the pointer
 * back at the matching place afterwards. capture asks the window server which display lies under
 * the pointer. restore compares that display's current bounds with the captured ones and turns
 * both into whole-point rectangles through rect. Arrangement::relocate then maps the old location
 * into the new rectangle before the pointer is warped there.
 */
#include "DisplayMac/Backend/CursorAnchor.h"

#include "DisplayCore/Geometry/Arrangement.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace lumenta {

namespace {

std::optional<int32_t> wholePoints(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    // Truncation goes toward zero, so -0.7 becomes 0 and 1919.9 becomes 1919. A result outside
    // int32_t gives nullopt instead of a cast whose result is undefined.
    const double truncated = std::trunc(value);
    if (truncated < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
        truncated > static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<int32_t>(truncated);
}

}  // namespace

std::optional<CursorAnchor> CursorAnchor::capture(WindowServer& windowServer) {
    const DesktopPoint location = windowServer.cursorPosition();
    std::vector<DisplayID> displays;
    // With a limit of one, the list holds at most one display, so the size check rejects a pointer
    // that lies over no display.
    if (windowServer.displaysWithPoint(location, 1, displays) != WindowServerStatus::success) return std::nullopt;
    if (displays.size() != 1) return std::nullopt;
    return CursorAnchor{.display = displays.front(), .location = location, .bounds = windowServer.bounds(displays.front())};
}

std::optional<DisplayRect> CursorAnchor::rect(const DesktopRect& rectangle) {
    const auto x = wholePoints(rectangle.x);
    const auto y = wholePoints(rectangle.y);
    const auto width = wholePoints(rectangle.width);
    const auto height = wholePoints(rectangle.height);
    if (!x || !y || !width || !height) return std::nullopt;
    return DisplayRect{.x = *x, .y = *y, .width = *width, .height = *height};
}

void CursorAnchor::restore(WindowServer& windowServer) const {
    if (!windowServer.isActive(display)) return;
    const DesktopRect now = windowServer.bounds(display);
    // Unchanged bounds leave the pointer where it is, and an empty rectangle gives no place to map
    // it into.
    if (now.isEmpty() || now == bounds) return;
    const auto from = rect(bounds);
    const auto to = rect(now);
    if (!from || !to) return;
    const Arrangement::Point point = Arrangement::relocate(location.x, location.y, *from, *to);
    windowServer.warpCursor(DesktopPoint{.x = point.x, .y = point.y});
    windowServer.associateMouseAndCursor(true);
}

}  // namespace lumenta
