#pragma once

#include "Platform/WindowServer.h"

#include <cstdint>
#include <memory>

namespace lumenta {

// Whether other programs may read a window's contents (screenshots, recordings).
enum class WindowSharingType { none = 0, readOnly = 1, readWrite = 2 };

// A black, borderless, click-through window over one screen, used to dim it. It
// shows no shadow, is not opaque, stays on every space and beside full-screen
// windows, takes no part in window cycling and appears without animation. Closing
// hides it; it can be shown again. Destroying the handle removes the window.
// Main thread only.
class OverlayWindow {
public:
    virtual ~OverlayWindow() = default;

    virtual void setFrame(DesktopRect frame) = 0;
    // 0 (transparent) … 1 (black).
    virtual void setAlphaValue(double alpha) = 0;
    virtual void setSharingType(WindowSharingType type) = 0;
    // Brings it to the front even when the app is not active.
    virtual void orderFrontRegardless() = 0;
    virtual void close() = 0;
};

// Makes overlay windows. Main thread only.
class OverlayWindows {
public:
    virtual ~OverlayWindows() = default;

    // The level of the window the system puts over everything when an app captures
    // the display.
    virtual int32_t shieldingWindowLevel() = 0;
    // A new, not yet shown overlay window with that content frame at that level.
    virtual std::unique_ptr<OverlayWindow> createOverlayWindow(DesktopRect frame, int32_t level) = 0;
};

}  // namespace lumenta
