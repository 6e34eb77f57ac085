/*
 * Answers the window-server calls of the simulated Mac from its shared view of the displays and
 * from its fixture. Each call first journals itself under the system function's name. Many then
 * check for a fault of that name: a status-returning call gives the fault's status or a failure
 * code, and a query gives false or nothing. Display changes go through transactions the Mac keeps:
 * begin, queue mode, origin or mirror entries, then complete or cancel. The cursor position and
 * the reconfiguration callbacks also live on the Mac.
 */
#include "Platform/Simulated/SimulatedWindowServer.h"

#include "Platform/Simulated/SimulatedMac.h"
#include "Platform/Simulated/SimulatedText.h"

#include <cmath>

namespace lumenta {

namespace {

WindowServerMode publicMode(const FixtureMode& mode, size_t index) {
    // A mode without its own ioDisplayModeID reports its index in the display's full list, so the
    // third mode reports 2. configureMode compares against this same form, so the two stay
    // consistent.
    return WindowServerMode{.ioDisplayModeID = mode.ioDisplayModeID.value_or(static_cast<int32_t>(index)),
                            .width = mode.width,
                            .height = mode.height,
                            .pixelWidth = mode.pixelWidth,
                            .pixelHeight = mode.pixelHeight,
                            .refreshRate = mode.refreshRate,
                            .isUsableForDesktop = mode.isUsableForDesktop};
}

// What a display reports about itself.
struct Identity {
    bool builtIn = false;
    uint32_t vendor = 0;
    uint32_t model = 0;
    uint32_t serial = 0;
    std::optional<std::string> uuid;
};

// A physical display's identity is the fixture's whatever the state holds, so only
// a virtual display needs the machine's view.
std::optional<Identity> identityOf(const SimulatedMac& mac, DisplayID display) {
    // A fixture entry wins even for a display the shared view no longer lists, so identity queries
    // work whether or not the display is online.
    if (const FixtureDisplay* fixture = mac.fixture().display(display)) {
        return Identity{.builtIn = fixture->builtIn, .vendor = fixture->vendor, .model = fixture->model,
                        .serial = fixture->serial, .uuid = fixture->uuid};
    }
    const auto machine = mac.sharedView();
    const auto* entry = machine->find(display);
    if (!entry) return std::nullopt;
    return Identity{.builtIn = entry->builtIn, .vendor = entry->vendor, .model = entry->model,
                    .serial = entry->serial, .uuid = entry->uuid};
}

}  // namespace

using simtext::id;
using simtext::text;

int32_t SimulatedWindowServer::onlineDisplayCount(uint32_t& count) {
    // The count form is journalled with a capacity of "0", mirroring the system call made with no
    // buffer.
    mac_->record("CGGetOnlineDisplayList", {"0"});
    if (auto fault = mac_->fault("CGGetOnlineDisplayList", std::nullopt)) {
        if (fault->status) return *fault->status;
        return WindowServerStatus::failure;
    }
    uint32_t online = 0;
    const auto machine = mac_->sharedView();
    // Counts online displays whether they are active or not, so the count can exceed the number of
    // displays showing the desktop.
    for (const auto& display : machine->displays) online += display.online ? 1 : 0;
    count = online;
    return WindowServerStatus::success;
}

int32_t SimulatedWindowServer::onlineDisplayList(uint32_t capacity, std::vector<DisplayID>& displays) {
    mac_->record("CGGetOnlineDisplayList", {text(capacity)});
    if (auto fault = mac_->fault("CGGetOnlineDisplayList", std::nullopt)) {
        if (fault->status) return *fault->status;
        return WindowServerStatus::failure;
    }
    displays.clear();
    const auto machine = mac_->sharedView();
    for (const auto& display : machine->displays) {
        // Keeps the shared view's order and stops adding at capacity. The surplus displays are
        // dropped, and the call still returns success.
        if (display.online && displays.size() < capacity) displays.push_back(display.id);
    }
    return WindowServerStatus::success;
}

int32_t SimulatedWindowServer::displaysWithPoint(DesktopPoint point, uint32_t capacity,
                                                 std::vector<DisplayID>& displays) {
    mac_->record("CGGetDisplaysWithPoint", {text(point.x), text(point.y), text(capacity)});
    if (auto fault = mac_->fault("CGGetDisplaysWithPoint", std::nullopt)) {
        if (fault->status) return *fault->status;
        return WindowServerStatus::failure;
    }
    displays.clear();
    const auto machine = mac_->sharedView();
    for (const auto& display : machine->displays) {
        const DesktopRect& r = display.bounds;
        // The bounds are half-open. On a display at x 0 with width 1512, x = 1512 lies outside it.
        // Only active displays match, and a point on no display gives an empty list with success.
        if (display.active && point.x >= r.x && point.x < r.x + r.width && point.y >= r.y &&
            point.y < r.y + r.height && displays.size() < capacity) {
            displays.push_back(display.id);
        }
    }
    return WindowServerStatus::success;
}

bool SimulatedWindowServer::isOnline(DisplayID display) {
    mac_->record("CGDisplayIsOnline", {id(display)});
    if (mac_->fault("CGDisplayIsOnline", display)) return false;
    const auto machine = mac_->sharedView();
    const auto* entry = machine->find(display);
    return entry && entry->online;
}

bool SimulatedWindowServer::isActive(DisplayID display) {
    mac_->record("CGDisplayIsActive", {id(display)});
    if (mac_->fault("CGDisplayIsActive", display)) return false;
    const auto machine = mac_->sharedView();
    const auto* entry = machine->find(display);
    return entry && entry->active;
}

bool SimulatedWindowServer::isBuiltin(DisplayID display) {
    mac_->record("CGDisplayIsBuiltin", {id(display)});
    // Cannot be faulted. An unknown display reads as not built in.
    const auto identity = identityOf(*mac_, display);
    return identity && identity->builtIn;
}

bool SimulatedWindowServer::isMain(DisplayID display) {
    mac_->record("CGDisplayIsMain", {id(display)});
    const auto machine = mac_->sharedView();
    // The null display is never reported as main, even when main itself holds the null value.
    return display != kNullDisplay && machine->main == display;
}

DisplayID SimulatedWindowServer::mainDisplay() {
    mac_->record("CGMainDisplayID", {});
    const auto machine = mac_->sharedView();
    return machine->main;
}

uint32_t SimulatedWindowServer::vendorNumber(DisplayID display) {
    mac_->record("CGDisplayVendorNumber", {id(display)});
    const auto identity = identityOf(*mac_, display);
    return identity ? identity->vendor : 0;
}

uint32_t SimulatedWindowServer::modelNumber(DisplayID display) {
    mac_->record("CGDisplayModelNumber", {id(display)});
    const auto identity = identityOf(*mac_, display);
    return identity ? identity->model : 0;
}

uint32_t SimulatedWindowServer::serialNumber(DisplayID display) {
    mac_->record("CGDisplaySerialNumber", {id(display)});
    const auto identity = identityOf(*mac_, display);
    return identity ? identity->serial : 0;
}

DesktopRect SimulatedWindowServer::bounds(DisplayID display) {
    mac_->record("CGDisplayBounds", {id(display)});
    const auto machine = mac_->sharedView();
    const auto* entry = machine->find(display);
    // An offline or unknown display reports an empty rectangle.
    return entry && entry->online ? entry->bounds : DesktopRect{};
}

double SimulatedWindowServer::rotation(DisplayID display) {
    mac_->record("CGDisplayRotation", {id(display)});
    const auto machine = mac_->sharedView();
    const auto* entry = machine->find(display);
    // Rotation is reported for any display in the view, online or not, and is 0 for an unknown
    // one.
    return entry ? entry->rotation : 0;
}

DisplayID SimulatedWindowServer::mirrorsDisplay(DisplayID display) {
    mac_->record("CGDisplayMirrorsDisplay", {id(display)});
    const auto machine = mac_->sharedView();
    const auto* entry = machine->find(display);
    return entry && entry->online ? entry->mirrorOf : kNullDisplay;
}

std::optional<std::string> SimulatedWindowServer::displayUUID(DisplayID display) {
    mac_->record("CGDisplayCreateUUIDFromDisplayID", {id(display)});
    if (mac_->fault("CGDisplayCreateUUIDFromDisplayID", display)) return std::nullopt;
    auto identity = identityOf(*mac_, display);
    // The identity is a local copy, so its UUID can be moved out. A display without a UUID gives
    // nothing, just as an unknown one does.
    return identity ? std::move(identity->uuid) : std::nullopt;
}

std::optional<std::vector<WindowServerMode>> SimulatedWindowServer::allDisplayModes(
    DisplayID display, bool includeDuplicateLowResolution) {
    mac_->record("CGDisplayCopyAllDisplayModes", {id(display), text(includeDuplicateLowResolution)});
    if (mac_->fault("CGDisplayCopyAllDisplayModes", display)) return std::nullopt;
    const auto machine = mac_->sharedView();
    const auto* entry = machine->find(display);
    // An offline display has no modes to list, which differs from an empty list.
    if (!entry || !entry->online) return std::nullopt;
    std::vector<WindowServerMode> modes;
    for (size_t i = 0; i < entry->modes.size(); ++i) {
        const FixtureMode& mode = entry->modes[i];
        // Private modes are skipped, and so are duplicate low-resolution modes unless the caller
        // asks for them. The index i still counts every mode, so the reported IDs match the ones
        // configureMode compares.
        if (!mode.isPublic) continue;
        if (mode.isDuplicateLowResolution && !includeDuplicateLowResolution) continue;
        modes.push_back(publicMode(mode, i));
    }
    return modes;
}

std::optional<WindowServerMode> SimulatedWindowServer::currentDisplayMode(DisplayID display) {
    mac_->record("CGDisplayCopyDisplayMode", {id(display)});
    if (mac_->fault("CGDisplayCopyDisplayMode", display)) return std::nullopt;
    const auto machine = mac_->sharedView();
    const auto* entry = machine->find(display);
    // A negative modeIndex means the display has no current mode.
    if (!entry || !entry->online || entry->modeIndex < 0) return std::nullopt;
    const auto index = static_cast<size_t>(entry->modeIndex);
    return publicMode(entry->modes[index], index);
}

int32_t SimulatedWindowServer::beginConfiguration(std::optional<DisplayTransaction>& transaction) {
    mac_->record("CGBeginDisplayConfiguration", {});
    // Cleared first, so a refused begin leaves the caller with no transaction left over from an
    // earlier one.
    transaction.reset();
    if (auto fault = mac_->fault("CGBeginDisplayConfiguration", std::nullopt)) {
        // A refusal is a success that yields no transaction.
        return fault->status.value_or(WindowServerStatus::success);
    }
    transaction = mac_->beginTransaction();
    return WindowServerStatus::success;
}

int32_t SimulatedWindowServer::configureMode(DisplayTransaction transaction, DisplayID display,
                                             const WindowServerMode& mode) {
    mac_->record("CGConfigureDisplayWithDisplayMode",
                 {simtext::transaction(transaction), id(display), text(mode.ioDisplayModeID)});
    if (auto fault = mac_->fault("CGConfigureDisplayWithDisplayMode", display)) {
        return fault->status.value_or(WindowServerStatus::failure);
    }
    // Checks run in order: a live transaction, then a known display, then a public mode equal to
    // the one given.
    if (!mac_->hasTransaction(transaction)) return WindowServerStatus::illegalArgument;
    const auto machine = mac_->sharedView();
    const auto* entry = machine->find(display);
    // Both the Mac's isKnown and a shared-view entry are needed. The entry supplies the mode list
    // to search.
    if (!entry || !mac_->isKnown(display)) return WindowServerStatus::illegalArgument;
    for (size_t i = 0; i < entry->modes.size(); ++i) {
        const FixtureMode& candidate = entry->modes[i];
        // The whole mode must match field by field, so a mode taken from another display or
        // altered by the caller is refused. The transaction stores the index, not the mode.
        if (candidate.isPublic && publicMode(candidate, i) == mode) {
            mac_->addToTransaction(transaction, {display, "mode", static_cast<int64_t>(i)});
            return WindowServerStatus::success;
        }
    }
    return WindowServerStatus::illegalArgument;
}

int32_t SimulatedWindowServer::configureOrigin(DisplayTransaction transaction, DisplayID display, int32_t x,
                                               int32_t y) {
    mac_->record("CGConfigureDisplayOrigin", {simtext::transaction(transaction), id(display), text(x), text(y)});
    if (auto fault = mac_->fault("CGConfigureDisplayOrigin", display)) {
        return fault->status.value_or(WindowServerStatus::failure);
    }
    if (!mac_->hasTransaction(transaction) || !mac_->isKnown(display)) return WindowServerStatus::illegalArgument;
    // The origin is only queued. It takes effect when the transaction completes.
    mac_->addToTransaction(transaction, {display, "origin", Json{{"x", x}, {"y", y}}});
    return WindowServerStatus::success;
}

int32_t SimulatedWindowServer::configureMirror(DisplayTransaction transaction, DisplayID display, DisplayID master) {
    mac_->record("CGConfigureDisplayMirrorOfDisplay", {simtext::transaction(transaction), id(display), id(master)});
    if (auto fault = mac_->fault("CGConfigureDisplayMirrorOfDisplay", display)) {
        return fault->status.value_or(WindowServerStatus::failure);
    }
    // A display cannot mirror itself. kNullDisplay is accepted as the master without an isKnown
    // check, and any other master must be known.
    if (!mac_->hasTransaction(transaction) || !mac_->isKnown(display) || master == display ||
        (master != kNullDisplay && !mac_->isKnown(master))) {
        return WindowServerStatus::illegalArgument;
    }
    mac_->addToTransaction(transaction, {display, "mirror", master});
    return WindowServerStatus::success;
}

int32_t SimulatedWindowServer::completeConfiguration(DisplayTransaction transaction, ConfigureOption option) {
    mac_->record("CGCompleteDisplayConfiguration",
                 {simtext::transaction(transaction), text(static_cast<int32_t>(option))});
    if (auto fault = mac_->fault("CGCompleteDisplayConfiguration", std::nullopt)) {
        // A failed completion ends the transaction without applying it.
        mac_->cancelTransaction(transaction);
        return fault->status.value_or(WindowServerStatus::failure);
    }
    // The Mac applies the queued changes and returns the resulting status.
    return mac_->completeTransaction(transaction, option);
}

int32_t SimulatedWindowServer::cancelConfiguration(DisplayTransaction transaction) {
    mac_->record("CGCancelDisplayConfiguration", {simtext::transaction(transaction)});
    if (auto fault = mac_->fault("CGCancelDisplayConfiguration", std::nullopt)) {
        // Even a faulted cancel ends the transaction, so it cannot be completed afterwards.
        mac_->cancelTransaction(transaction);
        return fault->status.value_or(WindowServerStatus::failure);
    }
    // Cancelling a transaction the Mac does not hold, such as one already completed or cancelled,
    // is an illegal argument.
    return mac_->cancelTransaction(transaction) ? WindowServerStatus::success : WindowServerStatus::illegalArgument;
}

int32_t SimulatedWindowServer::registerReconfigurationCallback(ReconfigurationCallback callback,
                                                               ReconfigurationRegistration& registration) {
    mac_->record("CGDisplayRegisterReconfigurationCallback", {});
    if (auto fault = mac_->fault("CGDisplayRegisterReconfigurationCallback", std::nullopt)) {
        return fault->status.value_or(WindowServerStatus::failure);
    }
    // The Mac keeps the callback and returns the registration that removeReconfigurationCallback
    // takes.
    registration = mac_->addCallback(std::move(callback));
    return WindowServerStatus::success;
}

int32_t SimulatedWindowServer::removeReconfigurationCallback(ReconfigurationRegistration registration) {
    mac_->record("CGDisplayRemoveReconfigurationCallback", {text(registration.token)});
    // Cannot be faulted. A registration the Mac does not hold, including one already removed,
    // gives illegalArgument.
    return mac_->removeCallback(registration) ? WindowServerStatus::success : WindowServerStatus::illegalArgument;
}

DesktopPoint SimulatedWindowServer::cursorPosition() {
    mac_->record("CGEventGetLocation", {});
    // Cannot be faulted. The position is the last one set by warpCursor, or whatever the Mac
    // started with.
    return mac_->cursor;
}

int32_t SimulatedWindowServer::warpCursor(DesktopPoint point) {
    mac_->record("CGWarpMouseCursorPosition", {text(point.x), text(point.y)});
    if (auto fault = mac_->fault("CGWarpMouseCursorPosition", std::nullopt)) {
        return fault->status.value_or(WindowServerStatus::failure);
    }
    // Checked after the fault. Any finite point is accepted, even one that lies on no display.
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return WindowServerStatus::illegalArgument;
    mac_->cursor = point;
    return WindowServerStatus::success;
}

int32_t SimulatedWindowServer::associateMouseAndCursor(bool connected) {
    mac_->record("CGAssociateMouseAndMouseCursorPosition", {text(connected)});
    // Only journalled: it always succeeds and changes no state.
    return WindowServerStatus::success;
}

}  // namespace lumenta
