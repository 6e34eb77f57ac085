#pragma once

#include "DisplayCore/Geometry/DisplayRect.h"
#include "Platform/WindowServer.h"

#include <optional>

namespace lumenta {

// Where the pointer was before a configuration transaction: the display under
// it, its position and that display's bounds. Afterwards the pointer is moved to
// the same relative place of that display, wherever the display now is.
struct CursorAnchor {
    DisplayID display = kNullDisplay;
    DesktopPoint location;
    DesktopRect bounds;

    friend bool operator==(const CursorAnchor&, const CursorAnchor&) = default;

    // An anchor only when exactly one display lies under the pointer.
    static std::optional<CursorAnchor> capture(WindowServer& windowServer);
    // The rectangle in whole points; absent when a value is not finite or does
    // not fit in 32 bits (display bounds always fit).
    static std::optional<DisplayRect> rect(const DesktopRect& rectangle);

    // After a completed transaction: when the anchor's display is still active and
    // its bounds changed to a non-empty rectangle, warps the pointer to the same
    // relative place and re-associates mouse and pointer.
    void restore(WindowServer& windowServer) const;
};

}  // namespace lumenta
