#pragma once

#include "DisplayCore/Model/DimmingMethod.h"
#include "DisplayMac/Dimming/GammaDimmer.h"
#include "DisplayMac/Dimming/ReconfigurationObserver.h"
#include "Platform/AppKitServices.h"
#include "Platform/PlatformServices.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace lumenta {

// Software dimming of the displays: a black, click-through, partly transparent
// window over a display's screen, or its colour table. Falls back from the table
// to the overlay when the table cannot be used, keeps the level in effect per
// display and repairs everything after the display configuration changed.
// Main thread only.
class ShadeController {
public:
    // Restores tables left brighter than full output, then watches for display
    // reconfigurations.
    ShadeController(const PlatformServices& platform, const AppKitServices& appKit);
    ~ShadeController();
    ShadeController(const ShadeController&) = delete;
    ShadeController& operator=(const ShadeController&) = delete;

    DimmingMethod method = DimmingMethod::overlay;
    // Overlays are left out of screenshots and screen recordings.
    bool excludedFromScreenshots = true;
    // Told when a display that should be dimmed by colour table is dimmed by overlay
    // instead.
    std::function<void(uint32_t systemID)> onFallback;
    GammaDimmer gamma;
    // The overlay window of each display dimmed by overlay.
    std::map<uint32_t, std::unique_ptr<OverlayWindow>> windows;
    // The level in effect per display; absent means full brightness.
    std::map<uint32_t, double> levels;
    std::unique_ptr<ReconfigurationObserver> observer;

    // Dims the display to the level with the current method (1 ends its dimming).
    // Throws the brightness rule's DisplayError for a level out of range, and
    // DisplayError::unavailable when an overlay is needed and the display has no screen.
    void set(double level, uint32_t systemID);
    // Drops the display's dimming.
    void remove(uint32_t systemID);
    // Drops all dimming.
    void reset();
    // Dims every display again with the current method (after `method` changed).
    void reapplyAll();
    // Drops the dimming of displays that went away or now mirror another display,
    // and re-fits the remaining overlays to their screens.
    void reconcile();
    // What the reconfiguration observer runs.
    void handleReconfiguration();

    // The sharing type overlays get under `excludedFromScreenshots`.
    WindowSharingType overlaySharingType() const;

private:
    void showOverlay(double level, uint32_t systemID);
    std::optional<ScreenInfo> screen(uint32_t systemID) const;
    static std::vector<uint32_t> onlineDisplays(WindowServer& windowServer);
    // A display that lost its colour table: dimmed by overlay at its level (at least
    // the overlay's lowest), or forgotten when that fails.
    void fallBackToOverlay(uint32_t systemID);

    std::shared_ptr<WindowServer> windowServer_;
    AppKitServices appKit_;
};

}  // namespace lumenta
