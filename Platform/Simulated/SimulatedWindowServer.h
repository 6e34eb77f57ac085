/*
 * Implements every WindowServer call against one SimulatedMac held through a shared pointer.
 * Holding it that way keeps the machine alive as long as this server lives, even if its creator
 * lets go of its own reference. Callers follow the interface's order: the display count before the
 * list, and one begun transaction carried through configure calls to a completion or a
 * cancellation.
 */
#pragma once

#include "Platform/WindowServer.h"

#include <memory>

namespace lumenta {

// Only declared here, because this header uses the class just through a pointer.
class SimulatedMac;

// The window server of the simulated Mac. Every call is journalled; every call
// that returns a status can be made to fail by a fault of its name
// ("CGGetOnlineDisplayList", "CGBeginDisplayConfiguration", …).
class SimulatedWindowServer : public WindowServer {
public:
    // The argument is moved into the member, so taking it by value costs one reference-count
    // increment at the call and none here.
    explicit SimulatedWindowServer(std::shared_ptr<SimulatedMac> mac) : mac_(std::move(mac)) {}

    int32_t onlineDisplayCount(uint32_t& count) override;
    int32_t onlineDisplayList(uint32_t capacity, std::vector<DisplayID>& displays) override;
    int32_t displaysWithPoint(DesktopPoint point, uint32_t capacity, std::vector<DisplayID>& displays) override;

    bool isOnline(DisplayID display) override;
    bool isActive(DisplayID display) override;
    bool isBuiltin(DisplayID display) override;
    bool isMain(DisplayID display) override;
    DisplayID mainDisplay() override;
    uint32_t vendorNumber(DisplayID display) override;
    uint32_t modelNumber(DisplayID display) override;
    uint32_t serialNumber(DisplayID display) override;
    DesktopRect bounds(DisplayID display) override;
    double rotation(DisplayID display) override;
    DisplayID mirrorsDisplay(DisplayID display) override;
    std::optional<std::string> displayUUID(DisplayID display) override;

    std::optional<std::vector<WindowServerMode>> allDisplayModes(DisplayID display,
                                                                   bool includeDuplicateLowResolution) override;
    std::optional<WindowServerMode> currentDisplayMode(DisplayID display) override;

    // On success this fills the optional with a transaction; the configure calls and the ending
    // completion or cancellation all take that one value.
    int32_t beginConfiguration(std::optional<DisplayTransaction>& transaction) override;
    int32_t configureMode(DisplayTransaction transaction, DisplayID display, const WindowServerMode& mode) override;
    int32_t configureOrigin(DisplayTransaction transaction, DisplayID display, int32_t x, int32_t y) override;
    int32_t configureMirror(DisplayTransaction transaction, DisplayID display, DisplayID master) override;
    int32_t completeConfiguration(DisplayTransaction transaction, ConfigureOption option) override;
    int32_t cancelConfiguration(DisplayTransaction transaction) override;

    int32_t registerReconfigurationCallback(ReconfigurationCallback callback,
                                            ReconfigurationRegistration& registration) override;
    int32_t removeReconfigurationCallback(ReconfigurationRegistration registration) override;

    DesktopPoint cursorPosition() override;
    int32_t warpCursor(DesktopPoint point) override;
    int32_t associateMouseAndCursor(bool connected) override;

private:
    // Set only by the constructor; no member declared here replaces it.
    std::shared_ptr<SimulatedMac> mac_;
};

}  // namespace lumenta
