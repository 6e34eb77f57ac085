// The engine's operations that change displays: previews (validated, recorded,
// verified and undone on failure), and the immediate arrangement, HDR and
// software-brightness changes.

#include "DisplayCore/Engine/DisplayEngine.h"

#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "DisplayCore/Rules/Brightness.h"
#include "DisplayCore/Rules/Rotation.h"
#include "DisplayCore/Rules/SoftDisconnectPolicy.h"
#include "DisplayCore/Support/ErrorText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <set>

namespace lumenta {

namespace {

// Shared message for an id that the latest discovery no longer lists.
const char* const kNoLongerAvailable = "This display is no longer available. Refresh and try again.";

// Returns a pointer into configurations, or null when the id is not named; it stays valid only
// while that vector is unchanged.
const DisplayConfiguration* findConfiguration(const std::vector<DisplayConfiguration>& configurations,
                                              const std::string& displayID) {
    auto found = std::find_if(configurations.begin(), configurations.end(),
                              [&](const DisplayConfiguration& each) { return each.displayID == displayID; });
    return found == configurations.end() ? nullptr : &*found;
}

// One configuration per discovered display in discovery order, so an index into displays_ also
// indexes the result; previewMode and previewChange rely on this.
std::vector<DisplayConfiguration> presentState(const std::vector<Display>& displays) {
    std::vector<DisplayConfiguration> configurations;
    configurations.reserve(displays.size());
    for (const Display& display : displays) configurations.push_back(DisplayConfiguration::from(display));
    return configurations;
}

// now + timeout seconds. The record keeps dates of years 1 to 9999 only (a later
// one could not be read back after a crash), so a deadline outside them makes the
// timeout invalid; checking the range first also keeps the arithmetic in range.
Date deadline(Date now, double timeout) {
    using namespace std::chrono;
    static constexpr sys_days kEarliestDay{year{1} / January / 1};
    static constexpr sys_days kLatestDay{year{9999} / December / 31};
    const Date earliest = time_point_cast<microseconds>(kEarliestDay);
    const Date latest = time_point_cast<microseconds>(kLatestDay + hours{23} + minutes{59} + seconds{59});
    const DisplayError invalid = DisplayError::invalid("Invalid confirmation timeout.");
    // The negated test also rejects NaN, which fails every comparison.
    if (!(std::isfinite(timeout) && timeout > 0)) throw invalid;
    if (now < earliest || now > latest) throw invalid;
    // At most about 3.2e11 seconds, so the microsecond count fits int64_t exactly enough.
    const double room = duration<double>(latest - now).count();
    if (timeout > room) throw invalid;
    // Example: a timeout of 20 gives llround(2e7) = 20000000 microseconds; the min keeps a
    // rounding just past latest inside the range.
    const auto offset = microseconds{static_cast<int64_t>(std::llround(timeout * 1e6))};
    return std::min(now + offset, latest);
}

}  // namespace

// Checks run in this order: the list is non-empty with unique ids; then, for each configuration,
// brightness, presence and rotation are checked. Mode and mirror source are checked only for
// displays that are on now and stay on.
void DisplayEngine::validate(const std::vector<DisplayConfiguration>& configurations) const {
    const DisplayError notUnique = DisplayError::invalid("A configuration must contain unique displays.");
    // An empty list is refused with the same message as a duplicate.
    if (configurations.empty()) throw notUnique;
    std::set<std::string> named;
    for (const DisplayConfiguration& configuration : configurations) {
        if (!named.insert(configuration.displayID).second) throw notUnique;
    }

    // The displays that will be enabled after the change.
    std::set<std::string> enabledAfter;
    // Only discovered displays enter the set; a named display missing from discovery is caught
    // below. Example: A on, B off, and a configuration turning B on gives {A, B}.
    for (const Display& display : displays_) {
        const DisplayConfiguration* configuration = findConfiguration(configurations, display.id);
        // An absent isEnabled keeps the display's current state.
        const bool enabled =
            configuration && configuration->isEnabled ? *configuration->isEnabled : display.isEnabled;
        if (enabled) enabledAfter.insert(display.id);
    }

    const DimmingMethod method = backend_->dimmingMethod();
    for (const DisplayConfiguration& configuration : configurations) {
        const Display* display = findDisplay(configuration.displayID);
        // A display that stays off is not dimmed, so its carried level is not judged
        // against the present method: it must not block a change.
        if (!display || enabledAfter.contains(configuration.displayID)) {
            // The level of an unknown display is still checked, so a bad level is reported before
            // the disconnected error.
            Brightness::validate(configuration.softwareBrightness, method);
        }
        if (!display) {
            throw DisplayError::unavailable("A display required by this configuration is disconnected: " +
                                            configuration.displayID + ".");
        }
        if (configuration.rotation) Rotation::validate(*configuration.rotation);
        // A display being reconnected skips the mode and mirror checks, so its mode is not
        // compared with the offered list.
        if (!display->isEnabled || !configuration.isEnabled.value_or(true)) continue;

        if (configuration.mode) {
            const auto offers = [&](const DisplayMode& wanted) {
                return std::any_of(display->modes.begin(), display->modes.end(),
                                   [&](const DisplayMode& mode) { return mode.matches(wanted); });
            };
            // A change that also turns the display may name the mode as the display
            // offers it now or as it will offer it in the new rotation (a preset kept
            // in another rotation): a quarter turn transposes every mode.
            bool offered = offers(*configuration.mode);
            if (!offered && configuration.rotation) {
                offered = offers(configuration.mode->turned(*configuration.rotation, display->rotation));
            }
            if (!offered) {
                throw DisplayError::unavailable(configuration.mode->title() + " is unavailable on " + display->name + ".");
            }
        }
        if (configuration.mirrorSourceID) {
            const std::string& source = *configuration.mirrorSourceID;
            // The source must be a different display that is on after the change.
            if (source == configuration.displayID || !enabledAfter.contains(source)) {
                throw DisplayError::invalid("A display must mirror a different connected display.");
            }
            // Follows the mirror chain, taking each hop's target configuration first and the
            // display's present source otherwise; a repeated id is a cycle. Example: A mirrors B
            // while B's target mirrors A visits A, B, then A again.
            std::set<std::string> visited{configuration.displayID};
            std::optional<std::string> current = source;
            while (current) {
                if (!visited.insert(*current).second) throw DisplayError::invalid("Mirroring cannot contain a cycle.");
                if (const DisplayConfiguration* next = findConfiguration(configurations, *current)) {
                    current = next->mirrorSourceID;
                } else if (const Display* next = findDisplay(*current)) {
                    current = next->mirrorSourceID;
                } else {
                    // An id that is neither configured nor discovered ends the walk without error.
                    current.reset();
                }
            }
        }
    }
}

// Compares the rediscovered displays with each target. Only presence, the explicit enabled state
// and, on enabled displays, rotation are checked; mode, origin, brightness and mirroring are not
// checked here.
void DisplayEngine::verify(const std::vector<DisplayConfiguration>& configurations) const {
    for (const DisplayConfiguration& configuration : configurations) {
        const Display* display = findDisplay(configuration.displayID);
        if (!display) {
            // A display that vanished after being turned off counts as done.
            if (configuration.isEnabled == false) continue;
            throw DisplayError::backend("A display disappeared during the change: " + configuration.displayID + ".");
        }
        if (configuration.isEnabled && display->isEnabled != *configuration.isEnabled) {
            throw DisplayError::backend(std::string("macOS did not ") +
                                        (*configuration.isEnabled ? "reconnect" : "disconnect") + " " + display->name +
                                        ".");
        }
        if (!display->isEnabled) continue;
        if (configuration.rotation && !Rotation::matches(display->rotation, *configuration.rotation)) {
            // Validation accepted this rotation, so it is one of the whole allowed angles.
            throw DisplayError::backend("macOS did not rotate " + display->name + " to " +
                                        std::to_string(Rotation::validate(*configuration.rotation)) + "°.");
        }
    }
}

// Order matters: a pending change is refused first, then the deadline is computed, then come
// rediscovery, validation and the policy check. A throw at any of these steps leaves the file and
// the backend untouched.
void DisplayEngine::runPreview(const std::vector<DisplayConfiguration>& configurations, Date now, double timeout,
                               bool allowDisconnectingBuiltIn) {
    if (pending_) throw DisplayError::pendingChange();
    const Date expiresAt = deadline(now, timeout);
    refreshDisplays();
    validate(configurations);
    SoftDisconnectPolicy::validate(displays_, configurations, allowDisconnectingBuiltIn);

    // The previous state is on disk before the backend is asked to change anything.
    RecoveryRecord record = RecoveryRecord::make(expiresAt, presentState(displays_), uuids_);
    JSONFile::write(record, recovery_.url);
    // From here on the change is pending, so the restore below finds the record in memory.
    pending_ = std::move(record);

    try {
        backend_->apply(configurations);
        refreshDisplays();
        verify(configurations);
    } catch (...) {
        const std::string reason = userMessage(std::current_exception());
        try {
            restoreAndNote();
        } catch (...) {
            // When the restore fails too, both messages are joined; restoreAndNote has left the
            // record pending and awaitingReconnection set.
            throw DisplayError::backend(reason + " Recovery also failed: " + userMessage(std::current_exception()) +
                                        ". The recovery record was retained.");
        }
        // Even after a successful restore, the original failure is rethrown as a backend error.
        throw DisplayError::backend(reason);
    }
}

void DisplayEngine::preview(const std::vector<DisplayConfiguration>& configurations, Date now, double timeout,
                            bool allowDisconnectingBuiltIn) {
    Operation operation(*this);
    runPreview(configurations, now, timeout, allowDisconnectingBuiltIn);
}

// Swaps one mode, found by id on that display, into the full present state, so every other display
// is re-applied as it is.
void DisplayEngine::previewMode(const std::string& displayID, const std::string& modeID, Date now) {
    Operation operation(*this);
    refreshDisplays();
    std::vector<DisplayConfiguration> configurations = presentState(displays_);
    const DisplayError gone =
        DisplayError::unavailable("This display mode is no longer available. Refresh and choose again.");
    auto display = std::find_if(displays_.begin(), displays_.end(), [&](const Display& each) { return each.id == displayID; });
    // A missing display and a missing mode give the same message.
    if (display == displays_.end()) throw gone;
    auto mode = std::find_if(display->modes.begin(), display->modes.end(),
                             [&](const DisplayMode& each) { return each.id == modeID; });
    if (mode == display->modes.end()) throw gone;
    const auto index = static_cast<size_t>(display - displays_.begin());
    configurations[index].mode = *mode;
    runPreview(configurations, now, kConfirmationTimeout, false);
}

// Shared by disconnect, reconnect and rotation: the edit changes only the named display's entry
// and may throw to refuse. The public caller holds the Operation.
void DisplayEngine::previewChange(const std::string& displayID, Date now, double timeout, bool allowBuiltIn,
                                  const Edit& edit) {
    // Checked before rediscovery and the edit, although runPreview checks it again.
    if (pending_) throw DisplayError::pendingChange();
    refreshDisplays();
    auto display = std::find_if(displays_.begin(), displays_.end(), [&](const Display& each) { return each.id == displayID; });
    if (display == displays_.end()) throw DisplayError::unavailable(kNoLongerAvailable);
    std::vector<DisplayConfiguration> configurations = presentState(displays_);
    const auto index = static_cast<size_t>(display - displays_.begin());
    // display points into displays_, which runPreview replaces, so the edit must run before that.
    edit(configurations[index], *display);
    runPreview(configurations, now, timeout, allowBuiltIn);
}

void DisplayEngine::previewDisconnect(const std::string& displayID, bool allowBuiltIn, Date now, double timeout) {
    Operation operation(*this);
    previewChange(displayID, now, timeout, allowBuiltIn, [](DisplayConfiguration& configuration, const Display& display) {
        if (!display.isEnabled) throw DisplayError::invalid(display.name + " is already disconnected.");
        configuration.isEnabled = false;
        // For a display being turned off, only the enabled state is targeted and rotation is left
        // unset.
        configuration.rotation.reset();
    });
}

void DisplayEngine::previewReconnect(const std::string& displayID, Date now, double timeout) {
    Operation operation(*this);
    // The floor is read once, from the dimming method in force before the preview.
    const double lowest = Brightness::minimum(backend_->dimmingMethod());
    previewChange(displayID, now, timeout, false, [lowest](DisplayConfiguration& configuration, const Display& display) {
        if (display.isEnabled) throw DisplayError::invalid(display.name + " is already connected.");
        configuration.isEnabled = true;
        // A level carried from another dimming method may lie below this method's floor.
        if (!(configuration.softwareBrightness >= lowest)) configuration.softwareBrightness = lowest;
    });
}

void DisplayEngine::previewRotation(const std::string& displayID, int64_t degrees, Date now, double timeout) {
    Operation operation(*this);
    // A bad angle throws here before any display is read; 90 passes and becomes the target 90.0.
    const int64_t validated = Rotation::validate(static_cast<double>(degrees));
    previewChange(displayID, now, timeout, false, [validated](DisplayConfiguration& configuration, const Display& display) {
        if (!display.isEnabled) throw DisplayError::unavailable("Reconnect " + display.name + " before rotating it.");
        configuration.rotation = static_cast<double>(validated);
    });
}

// This is not a preview: no record and no deadline. Every id is checked first; then each enabled
// display gets one configuration, with the new origin if it moves and its present origin
// otherwise.
void DisplayEngine::arrange(const std::map<std::string, DisplayOrigin>& origins) {
    Operation operation(*this);
    if (pending_) throw DisplayError::pendingChange();
    refreshDisplays();
    for (const auto& [displayID, origin] : origins) {
        const Display* display = findDisplay(displayID);
        // Only enabled, unmirrored displays can be moved; the first failing id throws before
        // anything changes.
        if (!display || !display->isEnabled) throw DisplayError::unavailable(kNoLongerAvailable);
        if (display->mirrorSourceID) throw DisplayError::invalid("A mirrored display follows its source’s position.");
    }

    std::vector<DisplayConfiguration> configurations;
    for (const Display& display : displays_) {
        // Disabled displays are left out, so apply leaves them alone.
        if (!display.isEnabled) continue;
        DisplayConfiguration configuration = DisplayConfiguration::from(display);
        configuration.mode.reset();  // modes stay as they are
        if (auto moved = origins.find(display.id); moved != origins.end()) configuration.origin = moved->second;
        configurations.push_back(std::move(configuration));
    }

    // Rediscovery follows even a failed apply, so displays_ shows what the platform reached.
    runThenRediscover([&] { backend_->apply(configurations); });
}

// Returns without asking the backend when HDR is unsupported or already as requested; otherwise a
// status from the backend that disagrees with the request counts as failure.
HDRStatus DisplayEngine::setHDR(bool enabled, const std::string& displayID) {
    Operation operation(*this);
    if (pending_) throw DisplayError::pendingChange();
    refreshDisplays();
    const Display* display = findDisplay(displayID);
    if (!display || !display->isEnabled) throw DisplayError::unavailable("This display is not connected.");
    if (display->hdr == HDRStatus::unsupported) return HDRStatus::unsupported;
    // Example: a request to disable while HDR is off returns off; a request to enable while HDR is
    // on returns on.
    if (enabled ? display->hdr == HDRStatus::on : display->hdr != HDRStatus::on) return display->hdr;

    const std::string name = display->name;  // displays_ is replaced below
    // The initial value is always replaced, because if the backend throws, runThenRediscover
    // rethrows before reached is read.
    HDRStatus reached = HDRStatus::unsupported;
    runThenRediscover([&] { reached = backend_->setHDR(enabled, displayID); });
    // Disabling counts as reached for any status other than on.
    if (enabled ? reached != HDRStatus::on : reached == HDRStatus::on) {
        throw DisplayError::backend(std::string("macOS did not ") + (enabled ? "enable" : "disable") + " HDR on " +
                                    name + ".");
    }
    return reached;
}

// Validates the level and every target before any change and records each target's earlier level.
// Targets are then set one by one; the first failure rolls all targets back, including those not
// yet set.
void DisplayEngine::setBrightness(double level, const std::vector<std::string>& displayIDs) {
    Operation operation(*this);
    if (pending_) throw DisplayError::pendingChange();
    Brightness::validate(level, backend_->dimmingMethod());
    refreshDisplays();

    std::vector<std::string> targets;
    // Duplicates are dropped and the first order is kept, so [A, A, B] sets A, then B.
    for (const std::string& id : displayIDs) {
        if (std::find(targets.begin(), targets.end(), id) == targets.end()) targets.push_back(id);
    }
    if (targets.empty()) throw DisplayError::invalid("Select at least one connected display.");
    for (const std::string& id : targets) {
        const Display* display = findDisplay(id);
        if (!display || !display->isEnabled || !display->capabilities.softwareDimming) {
            throw DisplayError::unavailable("Software dimming is unavailable for display " + id + ".");
        }
    }

    std::vector<std::pair<std::string, double>> earlier;
    // earlier follows discovery order, not request order; each target is in it because each was
    // just found.
    for (const Display& display : displays_) {
        if (std::find(targets.begin(), targets.end(), display.id) != targets.end()) {
            earlier.emplace_back(display.id, display.softwareBrightness);
        }
    }

    for (const std::string& id : targets) {
        try {
            backend_->setSoftwareBrightness(level, id);
        } catch (...) {
            std::string message = userMessage(std::current_exception());
            std::string rollbackFailures;
            // Each rollback is attempted even if another fails; the failure messages are joined
            // with semicolons.
            for (const auto& [earlierID, earlierLevel] : earlier) {
                try {
                    backend_->setSoftwareBrightness(earlierLevel, earlierID);
                } catch (...) {
                    if (!rollbackFailures.empty()) rollbackFailures += "; ";
                    rollbackFailures += userMessage(std::current_exception());
                }
            }
            // A failed rediscovery here is ignored, so the caller sees the set or rollback error.
            try {
                refreshDisplays();
            } catch (...) {
            }
            if (!rollbackFailures.empty()) message += " Restore failed: " + rollbackFailures;
            throw DisplayError::backend(message);
        }
    }
    // After success, displays_ is rediscovered to show the new levels; an error here propagates.
    refreshDisplays();
}

}  // namespace lumenta
