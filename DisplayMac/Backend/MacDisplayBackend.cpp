#include "DisplayMac/Backend/MacDisplayBackend.h"

#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Scaling/ExtendedScaling.h"
#include "DisplayMac/Backend/RegistryDisplayName.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace lumenta {

namespace {

constexpr const char* kSoftDisconnectedNote = "Soft-disconnected. Reconnect it to use this display.";
constexpr const char* kDuplicateNote =
    "Duplicate system identity; this display's saved settings may need reassignment after reconnecting.";
constexpr const char* kMirrorsNote = "Mirrors another display, so it follows that display's dimming.";

// Longer than any turn-off takes from writing its record to the display going
// off (the switch, then up to 20 checks 50 ms apart), with a wide margin for a
// busy machine and for dates stored in whole seconds.
constexpr auto kTurnOffAllowance = std::chrono::seconds(5);

bool contains(const std::vector<uint32_t>& list, uint32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A desktop coordinate as a whole number of points; 0 when it is not a number,
// held to the 32-bit range otherwise (display bounds always fit).
int32_t coordinate(double value) {
    if (std::isnan(value)) return 0;
    const double truncated = std::trunc(value);
    if (truncated <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (truncated >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(truncated);
}

// Ascending width, then height; HiDPI before the others at one size; then ascending rate.
bool modeOrder(const DisplayMode& a, const DisplayMode& b) {
    if (a.width != b.width) return a.width < b.width;
    if (a.height != b.height) return a.height < b.height;
    if (a.isHiDPI() != b.isHiDPI()) return a.isHiDPI();
    return a.refreshRate < b.refreshRate;
}

// The checks of the system controls pause on the thread, never in the main-loop
// slice: a slice that processes events may end early and cut a wait short.
SystemDisplayControls systemControls(const PlatformServices& platform, std::function<void()> pollPause) {
    return SystemDisplayControls(SystemDisplayFunctions::system(platform, std::move(pollPause)), 20);
}

}  // namespace

MacDisplayBackend::MacDisplayBackend(PlatformServices platform, AppKitServices appKit, MainLoopSlice slice,
                                     std::optional<DisconnectedDisplayStore> disconnectedStore,
                                     std::function<void()> pollPause)
    : MacDisplayBackend(platform, appKit, slice,
                        disconnectedStore ? *disconnectedStore
                                          : DisconnectedDisplayStore{.url = SystemDisplayControls::defaultStoreURL()},
                        systemControls(platform, std::move(pollPause))) {}

MacDisplayBackend::MacDisplayBackend(PlatformServices platform, AppKitServices appKit, MainLoopSlice slice,
                                     DisconnectedDisplayStore disconnectedStore, SystemDisplayControls controls)
    : platform_(std::move(platform)),
      appKit_(std::move(appKit)),
      slice_(std::move(slice)),
      shades_(std::make_unique<ShadeController>(platform_, appKit_)),
      native_(platform_),
      controls_(std::move(controls)),
      disconnectedStore_(std::move(disconnectedStore)),
      bootSession_(SystemDisplayControls::bootSession(*platform_.systemControl)),
      virtualDisplays_(platform_.virtualDisplayClasses) {
    try {
        remembered_ = disconnectedStore_.load(bootSession_);
    } catch (...) {
        remembered_.clear();
    }
}

MacDisplayBackend::~MacDisplayBackend() { *alive_ = false; }

// ---- properties ----

DimmingMethod MacDisplayBackend::dimmingMethod() const { return shades_->method; }

void MacDisplayBackend::setDimmingMethod(DimmingMethod method) {
    if (shades_->method == method) return;
    shades_->method = method;
    shades_->reapplyAll();
}

bool MacDisplayBackend::overlaysExcludedFromScreenshots() const { return shades_->excludedFromScreenshots; }

void MacDisplayBackend::setOverlaysExcludedFromScreenshots(bool excluded) {
    shades_->excludedFromScreenshots = excluded;
    const WindowSharingType type = excluded ? WindowSharingType::none : WindowSharingType::readOnly;
    for (auto& [systemID, window] : shades_->windows) window->setSharingType(type);
}

void MacDisplayBackend::setOnDimmingFallback(std::function<void(const std::string&)> handler) {
    onDimmingFallback_ = std::move(handler);
    if (!onDimmingFallback_) {
        shades_->onFallback = nullptr;
        return;
    }
    // Holds the backend weakly: once it is gone, the session form of the identifier is all there is.
    std::weak_ptr<bool> alive = alive_;
    shades_->onFallback = [this, alive, handler = onDimmingFallback_](uint32_t systemID) {
        const auto living = alive.lock();
        handler(living && *living ? stableID(systemID) : "session-" + std::to_string(systemID));
    };
}

// ---- discovery ----

std::string MacDisplayBackend::stableID(uint32_t systemID) {
    if (auto uuid = platform_.windowServer->displayUUID(systemID); uuid && !uuid->empty()) return *uuid;
    return "session-" + std::to_string(systemID) + "-" +
           std::to_string(platform_.windowServer->vendorNumber(systemID)) + "-" +
           std::to_string(platform_.windowServer->modelNumber(systemID));
}

uint32_t MacDisplayBackend::publicID(uint32_t systemID) const {
    for (const auto& [physical, scaling] : scalings_) {
        if (scaling.virtualID == systemID) return physical;
    }
    return systemID;
}

void MacDisplayBackend::check(int32_t status, const std::string& operation) {
    if (status == WindowServerStatus::success) return;
    throw DisplayError::backend(operation + " failed (CoreGraphics " + std::to_string(status) + ").");
}

void MacDisplayBackend::forget(const std::vector<uint32_t>& systemIDs) noexcept {
    if (systemIDs.empty()) return;
    const auto named = [&](const DisconnectedDisplayRecord& record) { return contains(systemIDs, record.systemID); };
    std::erase_if(remembered_, named);
    std::erase_if(written_, named);
    // Only these records leave the shared file; whatever another process
    // remembers meanwhile stays. A failed write keeps them on disk until the next one.
    try {
        disconnectedStore_.update([&](std::vector<DisconnectedDisplayRecord>& records) { std::erase_if(records, named); });
    } catch (...) {
    }
}

bool MacDisplayBackend::remembers(uint32_t systemID) const {
    return std::any_of(remembered_.begin(), remembered_.end(),
                       [&](const DisconnectedDisplayRecord& record) { return record.systemID == systemID; });
}

// A record is written before its display is turned off, and the display goes off
// a moment later: seeing the display on proves nothing while another process may
// still be turning it off. Only the writer knows its turn-off is over, and anyone
// once the record is older than any turn-off takes (either way round, should the
// clock have been set back).
bool MacDisplayBackend::turnOffIsOver(const DisconnectedDisplayRecord& record, Date now) const {
    if (std::find(written_.begin(), written_.end(), record) != written_.end()) return true;
    const auto age = now - record.disconnectedAt;
    return age > kTurnOffAllowance || age < -kTurnOffAllowance;
}

std::vector<WindowServerMode> MacDisplayBackend::nativeModes(uint32_t systemID) {
    const auto all = platform_.windowServer->allDisplayModes(systemID, true);
    std::vector<WindowServerMode> kept;
    if (!all) return kept;
    std::set<int32_t> seen;
    for (const WindowServerMode& candidate : *all) {
        if (!candidate.isUsableForDesktop) continue;
        if (!seen.insert(candidate.ioDisplayModeID).second) continue;
        kept.push_back(candidate);
    }
    return kept;
}

DisplayMode MacDisplayBackend::mode(const WindowServerMode& mode) {
    return DisplayMode{.id = std::to_string(mode.ioDisplayModeID),
                       .width = mode.width,
                       .height = mode.height,
                       .pixelWidth = mode.pixelWidth,
                       .pixelHeight = mode.pixelHeight,
                       .refreshRate = mode.refreshRate};
}

bool MacDisplayBackend::isOnline(uint32_t systemID) {
    uint32_t count = 0;
    if (platform_.windowServer->onlineDisplayCount(count) != WindowServerStatus::success) return false;
    std::vector<DisplayID> online;
    if (platform_.windowServer->onlineDisplayList(count, online) != WindowServerStatus::success) return false;
    if (online.size() > count) online.resize(count);
    return contains(online, systemID);
}

std::vector<ScreenInfo> MacDisplayBackend::readScreens() {
    if (!appKit_.screens) return {};
    return appKit_.screens->screens();
}

std::vector<Display> MacDisplayBackend::discover() {
    WindowServer& windowServer = *platform_.windowServer;

    // The online displays.
    uint32_t count = 0;
    check(windowServer.onlineDisplayCount(count), "Count displays");
    std::vector<DisplayID> online;
    check(windowServer.onlineDisplayList(count, online), "Enumerate displays");
    if (online.size() > count) online.resize(count);

    // Remembered displays that are on again are no longer soft-disconnected. One
    // that another process may still be turning off is shown as it is (on) and
    // its record kept.
    const Date now = currentDate();
    std::vector<uint32_t> back;
    std::vector<uint32_t> goingOff;
    for (const auto& record : remembered_) {
        if (!contains(online, record.systemID) || !controls_.functions.isActive(record.systemID)) continue;
        if (turnOffIsOver(record, now)) {
            back.push_back(record.systemID);
        } else {
            goingOff.push_back(record.systemID);
        }
    }
    forget(back);

    // The rest are reported as disabled entries further down.
    std::erase_if(online, [&](DisplayID id) {
        return !contains(goingOff, id) && remembers(id);
    });

    // An established scaling whose display has gone, or no longer mirrors its
    // virtual display, is over; never while a change is under way.
    std::vector<uint32_t> ended;
    if (!applying_) {
        std::vector<uint32_t> stale;
        for (const auto& [physical, scaling] : scalings_) {
            if (!scaling.established) continue;
            if (!contains(online, physical) || windowServer.mirrorsDisplay(physical) != scaling.virtualID) {
                stale.push_back(physical);
            }
        }
        for (const uint32_t physical : stale) {
            if (auto found = scalings_.find(physical); found != scalings_.end()) {
                ended.push_back(found->second.virtualID);
                endScaling(physical);
            }
        }
    }

    // More Space virtual displays are never reported, nor those just closed.
    std::erase_if(online, [&](DisplayID id) {
        return contains(ended, id) || std::any_of(scalings_.begin(), scalings_.end(), [&](const auto& entry) {
                   return entry.second.virtualID == id;
               });
    });

    // Dimming of displays that went away or now mirror another is dropped.
    shades_->reconcile();

    // One record per online display, in list order.
    const std::vector<ScreenInfo> screens = readScreens();
    const DisplayID mainDisplay = windowServer.mainDisplay();
    std::vector<Display> displays;
    // The system ID of each record's mirror source (0 for none), so that the
    // source's final identifier can be filled in once duplicates are marked.
    std::vector<uint32_t> mirrorSources;
    for (const DisplayID systemID : online) {
        uint32_t source = 0;
        displays.push_back(describe(systemID, screens, mainDisplay, source));
        mirrorSources.push_back(source);
    }

    // Soft-disconnected displays follow, once each.
    std::set<std::string> present;
    for (const auto& display : displays) present.insert(display.id);
    for (const auto& record : remembered_) {
        if (present.contains(record.displayID)) continue;
        displays.push_back(Display{.id = record.displayID,
                                   .systemID = record.systemID,
                                   .name = record.name,
                                   .isBuiltIn = record.isBuiltIn,
                                   .capabilities = {.notes = {kSoftDisconnectedNote}},
                                   .isEnabled = false,
                                   .hdr = HDRStatus::unsupported});
        mirrorSources.push_back(0);
    }

    // Identifiers two displays share are told apart by their system ID.
    std::map<std::string, int> uses;
    for (const auto& display : displays) ++uses[display.id];
    for (auto& display : displays) {
        if (uses[display.id] < 2) continue;
        display.id += "-session-" + std::to_string(display.systemID);
        display.capabilities.notes.push_back(kDuplicateNote);
    }
    // A mirror source names the identifier its display ends up with.
    for (size_t index = 0; index < displays.size(); ++index) {
        if (mirrorSources[index] == 0) continue;
        for (const auto& candidate : displays) {
            if (candidate.isEnabled && candidate.systemID == mirrorSources[index]) {
                displays[index].mirrorSourceID = candidate.id;
                break;
            }
        }
    }

    // The main display first, then by name.
    std::stable_sort(displays.begin(), displays.end(), [](const Display& a, const Display& b) {
        if (a.isMain != b.isMain) return a.isMain;
        return a.name < b.name;
    });

    known_ = displays;
    return displays;
}

std::string MacDisplayBackend::unscreenedName(const Display& display) {
    // A display in a mirror set has no screen of its own: its framebuffer names it,
    // else the name it was last listed under (a virtual display has no framebuffer).
    if (platform_.ioRegistry) {
        const FramebufferIdentity identity{
            .vendor = display.vendorID, .product = display.modelID, .serial = display.serialNumber};
        if (auto name = registryDisplayName(*platform_.ioRegistry, identity)) return *name;
    }
    for (const Display& listed : known_) {
        if (listed.isEnabled && listed.systemID == display.systemID && listed.vendorID == display.vendorID &&
            listed.modelID == display.modelID && listed.serialNumber == display.serialNumber) {
            return listed.name;
        }
    }
    return "Display " + std::to_string(display.systemID);
}

Display MacDisplayBackend::describe(uint32_t systemID, const std::vector<ScreenInfo>& screens, DisplayID mainDisplay,
                                    uint32_t& mirrorSource) {
    WindowServer& windowServer = *platform_.windowServer;

    // The scaling counts only while the display shows its virtual display.
    const Scaling* scaling = nullptr;
    if (auto found = scalings_.find(systemID);
        found != scalings_.end() && windowServer.mirrorsDisplay(systemID) == found->second.virtualID) {
        scaling = &found->second;
    }
    const uint32_t drawn = scaling ? scaling->virtualID : systemID;

    const ScreenInfo* screen = nullptr;
    for (const auto& candidate : screens) {
        if (candidate.screenNumber == drawn) {
            screen = &candidate;
            break;
        }
    }

    const DesktopRect bounds = windowServer.bounds(drawn);
    const uint32_t mirrored = windowServer.mirrorsDisplay(drawn);
    const uint32_t source = mirrored == kNullDisplay ? kNullDisplay : publicID(mirrored);

    Display display;
    display.id = stableID(systemID);
    display.systemID = systemID;

    if (scaling) {
        display.modes = scaling->baseModes;
        display.currentMode = scaling->mode;
    } else {
        const std::vector<WindowServerMode> publicModes = nativeModes(systemID);
        if (auto inventory = native_.inventory(systemID, publicModes)) {
            display.modes = inventory->modes;
            display.currentMode = inventory->current;
        } else {
            for (const auto& candidate : publicModes) display.modes.push_back(mode(candidate));
            if (auto current = windowServer.currentDisplayMode(systemID)) display.currentMode = mode(*current);
        }
    }

    display.rotation = windowServer.rotation(systemID);
    display.isBuiltIn = windowServer.isBuiltin(systemID);
    if (!display.isBuiltIn && std::fabs(display.rotation) < 0.5) {
        const double rate = scaling              ? scaling->mode.refreshRate
                            : display.currentMode ? display.currentMode->refreshRate
                                                  : ExtendedScaling::kDefaultRefreshRate;
        const std::vector<DisplayMode> offers = ExtendedScaling::modes(display.modes, rate);
        display.modes.insert(display.modes.end(), offers.begin(), offers.end());
    }
    std::stable_sort(display.modes.begin(), display.modes.end(), modeOrder);

    display.vendorID = windowServer.vendorNumber(systemID);
    display.modelID = windowServer.modelNumber(systemID);
    display.serialNumber = windowServer.serialNumber(systemID);

    if (scaling) display.name = scaling->name;
    else if (screen && !screen->localizedName.empty()) display.name = screen->localizedName;
    else display.name = unscreenedName(display);
    display.isMain = drawn != kNullDisplay && drawn == mainDisplay;
    display.origin = DisplayOrigin{.x = coordinate(bounds.x), .y = coordinate(bounds.y)};

    const auto level = shades_->levels.find(drawn);
    display.softwareBrightness = level == shades_->levels.end() ? 1 : level->second;

    if (source != kNullDisplay) display.mirrorSourceID = stableID(source);
    mirrorSource = source;

    display.capabilities = DisplayCapabilities{.modes = true,
                                               .arrangement = true,
                                               .softwareDimming = mirrored == kNullDisplay && screen != nullptr,
                                               .pictureInPicture = true};
    if (mirrored != kNullDisplay) display.capabilities.notes.push_back(kMirrorsNote);

    display.isEnabled = true;
    display.hdr = controls_.hdrStatus(systemID);
    return display;
}

}  // namespace lumenta
