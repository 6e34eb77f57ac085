/*
 * Serves the simulated Mac's dlopen, dlclose and dlsym calls. exportedNames picks which names a
 * library path offers and takes out the fixture's missing names. find resolves a name only when
 * that list holds it, and implementation then hands back a std::function wrapped in std::any. Each
 * closure keeps its own shared pointer to the Mac. It records the call, then consults the fault
 * for that call and display, then checks the display against a fresh online view. Finally it
 * either queues the change into a transaction or commits it at once. Open handles are numbers
 * mapped to paths in open_, guarded by mutex_.
 */
#include "Platform/Simulated/SimulatedSymbolSource.h"

#include "Platform/IORegistry.h"
#include "Platform/Simulated/PrivateModeRecord.h"
#include "Platform/Simulated/SimulatedHardware.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "Platform/Simulated/SimulatedText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumenta {

namespace {

using simtext::id;
using simtext::text;
using Mac = std::shared_ptr<SimulatedMac>;

// The framebuffer service of a display, as the I/O registry numbers it.
constexpr IOService kFramebufferServiceBase = 0x10000;

// SkyLight's built-in exports, used only when the fixture's libraries map has no entry for
// kSkyLightPath; built once as a function-local static.
const std::vector<std::string>& skyLightNames() {
    static const std::vector<std::string> names{
        "CGSConfigureDisplayEnabled",     "SLSSetDisplayRotation",
        "SLSDisplaySupportsHDRMode",      "SLSDisplayIsHDRModeEnabled",
        "SLSDisplaySetHDRModeEnabled",    "CGSGetNumberOfDisplayModes",
        "CGSGetDisplayModeDescriptionOfLength", "CGSGetCurrentDisplayMode",
        "SLSIsDisplayModeVRR",            "SLSIsDisplayModeProMotion",
        "SLSGetDisplayModeMinRefreshRate", "CGSConfigureDisplayMode"};
    return names;
}

// What an RTLD_DEFAULT lookup (an empty path) sees when the fixture's symbol layout gives no
// defaultNamespace.
const std::vector<std::string>& defaultNamespaceNames() {
    static const std::vector<std::string> names{
        "CGDisplayIOServicePort",     "CGSConfigureDisplayEnabled",
        "CGSConfigureDisplayMode",    "CGSGetNumberOfDisplayModes",
        "CGSGetDisplayModeDescriptionOfLength", "CGSGetCurrentDisplayMode"};
    return names;
}

// The online display with that number, or none.
std::shared_ptr<const SimulatedMac::DisplayView> onlineDisplay(const Mac& mac, DisplayID display) {
    // The view is held in `machine` so that `entry` stays valid until share ties the entry's
    // lifetime to that same view.
    const auto machine = mac->sharedView();
    const auto* entry = machine->find(display);
    // An offline display counts as absent, so every setter below refuses it and every query
    // reports false or leaves its output untouched.
    if (!entry || !entry->online) return nullptr;
    // Shares the view's ownership instead of copying the display.
    return machine.share(entry);
}

// The mode at a private index of an online display.
std::optional<FixtureMode> privateMode(const Mac& mac, DisplayID display, int32_t index) {
    const auto entry = onlineDisplay(mac, display);
    // Both ends are checked before the cast, so a negative index gives no mode instead of wrapping
    // to a huge size_t.
    if (!entry || index < 0 || static_cast<size_t>(index) >= entry->modes.size()) return std::nullopt;
    return entry->modes[static_cast<size_t>(index)];
}

// Called only with an engaged fault. It returns the fault's own status when it has one, else the
// fallback; a fault without a status thus gives failure.
int32_t statusOr(const std::optional<Fault>& fault, int32_t fallback = WindowServerStatus::failure) {
    SimulatedMac::raise(*fault);
    return fault->status.value_or(fallback);
}

}  // namespace

SimulatedSymbolSource::SimulatedSymbolSource(std::shared_ptr<SimulatedMac> mac) : mac_(std::move(mac)) {}

// Lookup order: the empty path gives the default namespace, then the fixture's libraries, then the
// SkyLight built-in list, then the hardware libraries. Any other path gives no names. The
// fixture's missing names are removed from whichever list was chosen, so a fixture entry for the
// SkyLight path overrides the built-in list.
std::vector<std::string> SimulatedSymbolSource::exportedNames(const std::string& path) const {
    const SymbolLayout& layout = mac_->fixture().symbols;
    std::vector<std::string> names;
    if (path.empty()) {
        names = layout.defaultNamespace.value_or(defaultNamespaceNames());
    } else if (auto found = layout.libraries.find(path); found != layout.libraries.end()) {
        names = found->second;
    } else if (path == kSkyLightPath) {
        names = skyLightNames();
    } else if (auto hardware = SimulatedHardware::exportedNames(path)) {
        names = *hardware;
    }
    std::erase_if(names, [&](const std::string& name) {
        return std::find(layout.missing.begin(), layout.missing.end(), name) != layout.missing.end();
    });
    return names;
}

std::optional<LibraryHandle> SimulatedSymbolSource::open(const std::string& path, int mode) {
    // Recorded before any check, so refused and unknown opens still show in the log.
    mac_->record("dlopen", {text(std::string_view(path)), text(static_cast<int32_t>(mode))});
    const SymbolLayout& layout = mac_->fixture().symbols;
    const bool known = path == kSkyLightPath || layout.libraries.contains(path) ||
                       SimulatedHardware::exportedNames(path).has_value();
    const bool refused = std::find(layout.unopenable.begin(), layout.unopenable.end(), path) != layout.unopenable.end();
    // Because of short-circuiting, the dlopen fault is consulted only for a path that would
    // otherwise open.
    if (!known || refused || mac_->fault("dlopen", std::nullopt)) return std::nullopt;
    std::lock_guard lock(mutex_);
    // Each successful open takes the next number under the lock. A closed handle's number is not
    // handed out again by this object.
    const uint64_t reference = next_++;
    open_[reference] = path;
    return LibraryHandle{.reference = reference};
}

// Closing an unknown or already closed handle is recorded and otherwise changes nothing.
void SimulatedSymbolSource::close(LibraryHandle library) {
    mac_->record("dlclose", {"#" + std::to_string(library.reference)});
    std::lock_guard lock(mutex_);
    open_.erase(library.reference);
}

std::any SimulatedSymbolSource::find(std::optional<LibraryHandle> library, std::string_view name) {
    std::string path;
    // A stale handle is recorded and resolves to an empty any. The path is copied out so that the
    // lock is not held while exportedNames and implementation run.
    if (library) {
        std::lock_guard lock(mutex_);
        auto found = open_.find(library->reference);
        if (found == open_.end()) {
            mac_->record("dlsym", {"#" + std::to_string(library->reference), text(name)});
            return {};
        }
        path = found->second;
    }
    // Without a handle the path stays empty, so the default namespace decides.
    mac_->record("dlsym", {library ? "#" + std::to_string(library->reference) : "RTLD_DEFAULT", text(name)});
    const auto names = exportedNames(path);
    // A name resolves only when this library exports it; implementation itself does not check
    // this.
    if (std::find(names.begin(), names.end(), name) == names.end()) return {};
    return implementation(name);
}

std::any SimulatedSymbolSource::implementation(std::string_view name) const {
    // Each closure captures this copy, so a symbol it hands out keeps the Mac alive after the
    // source is gone.
    const Mac mac = mac_;

    if (name == "CGSConfigureDisplayEnabled") {
        return std::function<int32_t(DisplayTransaction, uint32_t, bool)>(
            [mac](DisplayTransaction transaction, uint32_t display, bool enabled) -> int32_t {
                mac->record("CGSConfigureDisplayEnabled", {simtext::transaction(transaction), id(display), text(enabled)});
                if (auto fault = mac->fault("CGSConfigureDisplayEnabled", display)) return statusOr(fault);
                // Only transaction and display validity are checked, not whether the display is
                // online; the change is queued in the transaction, not committed now.
                if (!mac->hasTransaction(transaction) || !mac->isKnown(display)) {
                    return WindowServerStatus::illegalArgument;
                }
                mac->addToTransaction(transaction, {display, "enabled", enabled});
                return WindowServerStatus::success;
            });
    }
    if (name == "SLSSetDisplayRotation") {
        return std::function<int32_t(uint32_t, float)>([mac](uint32_t display, float degrees) -> int32_t {
            mac->record("SLSSetDisplayRotation", {id(display), text(static_cast<double>(degrees))});
            if (auto fault = mac->fault("SLSSetDisplayRotation", display)) return statusOr(fault);
            if (!onlineDisplay(mac, display)) return WindowServerStatus::illegalArgument;
            // Only exact right angles pass, compared as floats; 45 or -90 give illegalArgument.
            if (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270) {
                return WindowServerStatus::illegalArgument;
            }
            return mac->commit({{display, "rotation", static_cast<double>(degrees)}}, true);
        });
    }
    if (name == "CGDisplayIOServicePort") {
        return std::function<IOService(uint32_t)>([mac](uint32_t display) -> IOService {
            mac->record("CGDisplayIOServicePort", {id(display)});
            if (mac->fault("CGDisplayIOServicePort", display)) return 0;
            const auto entry = onlineDisplay(mac, display);
            // Virtual, offline or faulted displays give service 0. Otherwise the service is the
            // base plus the display number, so display 3 gives 0x10003.
            if (!entry || entry->isVirtual) return 0;
            return kFramebufferServiceBase + display;
        });
    }
    if (name == "SLSDisplaySupportsHDRMode") {
        return std::function<bool(uint32_t)>([mac](uint32_t display) {
            mac->record("SLSDisplaySupportsHDRMode", {id(display)});
            if (mac->fault("SLSDisplaySupportsHDRMode", display)) return false;
            const auto entry = onlineDisplay(mac, display);
            return entry && entry->hdrSupported;
        });
    }
    if (name == "SLSDisplayIsHDRModeEnabled") {
        return std::function<bool(uint32_t)>([mac](uint32_t display) {
            mac->record("SLSDisplayIsHDRModeEnabled", {id(display)});
            if (mac->fault("SLSDisplayIsHDRModeEnabled", display)) return false;
            const auto entry = onlineDisplay(mac, display);
            return entry && entry->hdrEnabled;
        });
    }
    if (name == "SLSDisplaySetHDRModeEnabled") {
        return std::function<int32_t(uint32_t, bool)>([mac](uint32_t display, bool enabled) -> int32_t {
            mac->record("SLSDisplaySetHDRModeEnabled", {id(display), text(enabled)});
            if (auto fault = mac->fault("SLSDisplaySetHDRModeEnabled", display)) return statusOr(fault);
            const auto entry = onlineDisplay(mac, display);
            // Setting HDR checks hdrCapable, a separate field from the hdrSupported that the query
            // above reports.
            if (!entry || !entry->hdrCapable) return WindowServerStatus::illegalArgument;
            return mac->commit({{display, "hdr", enabled}}, true);
        });
    }
    if (name == "CGSGetNumberOfDisplayModes") {
        return std::function<void(uint32_t, int32_t*)>([mac](uint32_t display, int32_t* count) {
            mac->record("CGSGetNumberOfDisplayModes", {id(display)});
            // On a fault, a null pointer or an offline display, *count is left as the caller set
            // it.
            if (mac->fault("CGSGetNumberOfDisplayModes", display) || !count) return;
            const auto entry = onlineDisplay(mac, display);
            if (!entry) return;
            // A fixture's privateModeCount overrides the real count, which is otherwise clamped to
            // INT32_MAX. Indexed lookups still bound on modes.size(), so such an override can
            // advertise indexes that read nothing.
            const auto size = static_cast<int64_t>(entry->modes.size());
            *count = entry->fixture && entry->fixture->privateModeCount
                         ? *entry->fixture->privateModeCount
                         : static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
        });
    }
    if (name == "CGSGetDisplayModeDescriptionOfLength") {
        return std::function<void(uint32_t, int32_t, uint8_t*, int32_t)>(
            [mac](uint32_t display, int32_t index, uint8_t* buffer, int32_t length) {
                mac->record("CGSGetDisplayModeDescriptionOfLength", {id(display), text(index), text(length)});
                // A null buffer or a non-positive length writes nothing.
                if (mac->fault("CGSGetDisplayModeDescriptionOfLength", display) || !buffer || length <= 0) return;
                const auto mode = privateMode(mac, display, index);
                if (!mode) return;
                const PrivateModeRecord record = makePrivateModeRecord(*mode, index);
                // At most `length` bytes are copied, so a short buffer gets a cut record; with
                // length 10 only the first 10 bytes arrive. Bytes past the record are left
                // untouched.
                std::memcpy(buffer, record.data(), std::min<size_t>(record.size(), static_cast<size_t>(length)));
            });
    }
    if (name == "CGSGetCurrentDisplayMode") {
        return std::function<int32_t(uint32_t, int32_t*)>([mac](uint32_t display, int32_t* index) -> int32_t {
            mac->record("CGSGetCurrentDisplayMode", {id(display)});
            if (auto fault = mac->fault("CGSGetCurrentDisplayMode", display)) return statusOr(fault);
            const auto entry = onlineDisplay(mac, display);
            // A negative modeIndex means the display has no current mode and is refused. Otherwise
            // a fixture's privateCurrentMode overrides the real index.
            if (!entry || !index || entry->modeIndex < 0) return WindowServerStatus::illegalArgument;
            *index = entry->fixture && entry->fixture->privateCurrentMode ? *entry->fixture->privateCurrentMode
                                                                           : static_cast<int32_t>(entry->modeIndex);
            return WindowServerStatus::success;
        });
    }
    if (name == "SLSIsDisplayModeVRR" || name == "SLSIsDisplayModeProMotion") {
        // One closure serves both names: vrr picks the field, and call owns a copy of the name for
        // record and fault.
        const bool vrr = name == "SLSIsDisplayModeVRR";
        const std::string call(name);
        return std::function<bool(uint32_t, int32_t)>([mac, vrr, call](uint32_t display, int32_t index) {
            mac->record(call, {id(display), text(index)});
            if (mac->fault(call, display)) return false;
            const auto mode = privateMode(mac, display, index);
            return mode && (vrr ? mode->isVariableRefresh : mode->isProMotion);
        });
    }
    if (name == "SLSGetDisplayModeMinRefreshRate") {
        return std::function<int32_t(uint32_t, int32_t, float*)>(
            [mac](uint32_t display, int32_t index, float* rate) -> int32_t {
                mac->record("SLSGetDisplayModeMinRefreshRate", {id(display), text(index)});
                if (auto fault = mac->fault("SLSGetDisplayModeMinRefreshRate", display)) return statusOr(fault);
                const auto mode = privateMode(mac, display, index);
                // A mode without a minimum rate is refused. A nonzero fixture status is returned
                // before anything is written to *rate.
                if (!mode || !rate || !mode->minimumRefreshRate) return WindowServerStatus::illegalArgument;
                if (mode->minimumRefreshStatus != 0) return mode->minimumRefreshStatus;
                *rate = static_cast<float>(*mode->minimumRefreshRate);
                return WindowServerStatus::success;
            });
    }
    if (name == "CGSConfigureDisplayMode") {
        return std::function<int32_t(DisplayTransaction, uint32_t, int32_t)>(
            [mac](DisplayTransaction transaction, uint32_t display, int32_t index) -> int32_t {
                mac->record("CGSConfigureDisplayMode", {simtext::transaction(transaction), id(display), text(index)});
                if (auto fault = mac->fault("CGSConfigureDisplayMode", display)) return statusOr(fault);
                // The index is checked against the online display's modes when queued, not when
                // the transaction is applied.
                if (!mac->hasTransaction(transaction) || !privateMode(mac, display, index)) {
                    return WindowServerStatus::illegalArgument;
                }
                mac->addToTransaction(transaction, {display, "mode", static_cast<int64_t>(index)});
                return WindowServerStatus::success;
            });
    }
    // Every other name is looked up among the simulated hardware's symbols.
    return SimulatedHardware::symbol(mac, name);
}

}  // namespace lumenta
