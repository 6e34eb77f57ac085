// The half of the backend that changes displays: apply with its one
// configuration transaction, soft disconnect and reconnect with the memory of
// disconnected displays, HDR and software brightness.

#include "DisplayMac/Backend/CursorAnchor.h"
#include "DisplayMac/Backend/MacDisplayBackend.h"

#include "DisplayCore/Geometry/ArrangementSettling.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Rules/Brightness.h"
#include "DisplayCore/Rules/Rotation.h"
#include "DisplayCore/Rules/SoftDisconnectPolicy.h"
#include "DisplayCore/Scaling/ExtendedScaling.h"
#include "DisplayCore/Support/Date.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <set>

namespace lumenta {

namespace {

std::map<std::string, Display> byIdentifier(const std::vector<Display>& displays) {
    std::map<std::string, Display> map;
    for (const auto& display : displays) map.emplace(display.id, display);
    return map;
}

bool contains(const std::vector<uint32_t>& list, uint32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

MacDisplayBackend::ApplyingScope::ApplyingScope(MacDisplayBackend& backend) : backend_(backend) {
    if (backend_.applying_) {
        throw DisplayError::unavailable("Another display change is still in progress. Try again in a moment.");
    }
    backend_.applying_ = true;
}

MacDisplayBackend::ApplyingScope::~ApplyingScope() { backend_.applying_ = false; }

void MacDisplayBackend::apply(const std::vector<DisplayConfiguration>& configurations) {
    const ApplyingScope scope(*this);
    runApply(configurations);
}

void MacDisplayBackend::runApply(const std::vector<DisplayConfiguration>& configurations) {
    WindowServer& windowServer = *platform_.windowServer;

    // Every configuration names a known display.
    std::vector<Display> displays = discover();
    std::map<std::string, Display> byID = byIdentifier(displays);
    for (const auto& configuration : configurations) {
        if (!byID.contains(configuration.displayID)) {
            throw DisplayError::unavailable("Display disconnected: " + configuration.displayID + ".");
        }
    }

    // Nothing may turn off the main display or leave no display on.
    SoftDisconnectPolicy::validate(displays, configurations, true);

    // Displays to turn back on come first, so that the rest of the change sees them.
    // One still on whose turn-off was sent (it may not have shown yet) is turned on
    // as well: the later request countermands the turn-off before it lands.
    std::vector<uint32_t> reconnectIDs;
    std::set<std::string> reconnected;
    // The place discovery reported for each of them while it was off: a stand-in,
    // not where the system will put it back.
    std::map<std::string, DisplayOrigin> placeholders;
    for (const auto& configuration : configurations) {
        const Display& display = byID.at(configuration.displayID);
        if (configuration.isEnabled != true) continue;
        if (!display.isEnabled) {
            reconnectIDs.push_back(display.systemID);
            reconnected.insert(display.id);
            placeholders.emplace(display.id, display.origin);
        } else if (remembers(display.systemID)) {
            reconnectIDs.push_back(display.systemID);
        }
    }
    if (!reconnectIDs.empty()) {
        reconnect(reconnectIDs);
        displays = discover();
        byID = byIdentifier(displays);
    }

    // Displays to turn off, last of all.
    std::vector<Display> disconnectList;
    for (const auto& configuration : configurations) {
        const auto found = byID.find(configuration.displayID);
        if (found == byID.end()) continue;
        if (configuration.isEnabled == false && found->second.isEnabled) disconnectList.push_back(found->second);
    }

    // The displays that stay on.
    std::set<std::string> remaining;
    for (const auto& display : displays) {
        if (display.isEnabled) remaining.insert(display.id);
    }
    for (const auto& display : disconnectList) remaining.erase(display.id);

    // The More Space mode each display must show, in configuration order.
    std::vector<std::pair<uint32_t, DisplayMode>> targets;
    const auto targetOf = [&](uint32_t systemID) -> const DisplayMode* {
        for (const auto& [id, target] : targets) {
            if (id == systemID) return &target;
        }
        return nullptr;
    };
    for (const auto& configuration : configurations) {
        const auto found = byID.find(configuration.displayID);
        if (found == byID.end() || !remaining.contains(configuration.displayID) || configuration.mirrorSourceID) {
            continue;
        }
        const Display& display = found->second;
        std::optional<DisplayMode> target;
        if (!configuration.mode) {
            if (auto scaling = scalings_.find(display.systemID); scaling != scalings_.end()) {
                target = scaling->second.mode;
            }
        } else if (auto requested = DisplayMode::resolve(*configuration.mode, display.modes);
                   requested && isExtendedScaling(*requested)) {
            target = requested;
        }
        if (!target) continue;
        if (configuration.rotation && std::fabs(*configuration.rotation) >= 0.5) {
            throw DisplayError::invalid("More Space works only on an unrotated display. Choose another resolution "
                                        "before rotating " +
                                        display.name + ".");
        }
        std::erase_if(targets, [&](const auto& entry) { return entry.first == display.systemID; });
        targets.emplace_back(display.systemID, *target);
    }

    // Scalings that lose or change their target end, on displays this change names.
    std::vector<uint32_t> named;
    for (const auto& configuration : configurations) {
        if (auto found = byID.find(configuration.displayID); found != byID.end()) {
            named.push_back(found->second.systemID);
        }
    }
    std::vector<uint32_t> toEnd;
    for (const auto& [physical, scaling] : scalings_) {
        const DisplayMode* target = targetOf(physical);
        if ((!target || !scaling.mode.matches(*target)) && contains(named, physical)) toEnd.push_back(physical);
    }
    if (!toEnd.empty()) {
        stopScaling(toEnd);
        displays = discover();
        byID = byIdentifier(displays);
    }

    // From here on a failure also stops the scalings this call started.
    std::vector<uint32_t> started;
    try {
        // Virtual displays for the More Space modes that are new.
        for (const auto& [physical, target] : targets) {
            if (scalings_.contains(physical)) continue;
            const auto display = std::find_if(displays.begin(), displays.end(),
                                              [&](const Display& d) { return d.systemID == physical; });
            if (display == displays.end()) continue;
            startScaling(*display, target);
            started.push_back(physical);
        }

        // A display turned back on with the stand-in place of discovery, where another
        // display of the change stays, keeps the place the system gave it back (its
        // former one); a real new place still moves it.
        const auto takenByAnother = [&](const DisplayConfiguration& configuration) {
            return std::any_of(configurations.begin(), configurations.end(), [&](const DisplayConfiguration& other) {
                return other.displayID != configuration.displayID && remaining.contains(other.displayID) &&
                       !other.mirrorSourceID && other.origin == configuration.origin;
            });
        };

        // The plan: what the transaction does to each display that stays on.
        std::vector<PlanEntry> plan;
        for (const auto& requested : configurations) {
            if (!remaining.contains(requested.displayID)) continue;
            DisplayConfiguration configuration = requested;
            if (const auto placeholder = placeholders.find(configuration.displayID);
                placeholder != placeholders.end() && configuration.origin == placeholder->second &&
                takenByAnother(configuration)) {
                if (const auto back = byID.find(configuration.displayID); back != byID.end()) {
                    configuration.origin = back->second.origin;
                }
            }
            const auto found = byID.find(configuration.displayID);
            if (found == byID.end()) continue;
            const Display& display = found->second;

            Brightness::validate(configuration.softwareBrightness, shades_->method);
            if (configuration.mirrorSourceID && !remaining.contains(*configuration.mirrorSourceID)) {
                throw DisplayError::unavailable("The mirror source is disconnected.");
            }
            if (configuration.rotation) Rotation::validate(*configuration.rotation);

            const auto scaling = scalings_.find(display.systemID);
            if (targetOf(display.systemID) && scaling != scalings_.end()) {
                // Origin and mirroring of a More Space display belong to its virtual display.
                plan.push_back({.configuration = configuration, .systemID = scaling->second.virtualID});
                continue;
            }
            std::optional<DisplayMode> selected;
            if (configuration.mode && !isExtendedScaling(*configuration.mode)) {
                selected = DisplayMode::resolve(*configuration.mode, display.modes);
                if (!selected && !reconnected.contains(display.id)) {
                    throw DisplayError::unavailable("Requested mode is no longer available on " + display.name + ".");
                }
            }
            plan.push_back({.configuration = configuration, .systemID = display.systemID, .mode = selected});
        }

        // Each More Space display mirrors its virtual display.
        std::vector<MirroringPair> mirroring;
        for (const auto& [physical, target] : targets) {
            if (auto scaling = scalings_.find(physical); scaling != scalings_.end()) {
                mirroring.emplace_back(physical, scaling->second.virtualID);
            }
        }

        if (!plan.empty()) configure(plan, mirroring, byID);

        // The physical displays take a moment to mirror their virtual displays.
        if (!mirroring.empty()) {
            const auto mirrors = [&](const MirroringPair& pair) {
                return windowServer.mirrorsDisplay(pair.first) == pair.second;
            };
            for (int step = 0; step < kSettlingSteps; ++step) {
                if (std::all_of(mirroring.begin(), mirroring.end(), mirrors)) break;
                if (slice_) slice_(kSettlingStep);
            }
            bool allMirror = true;
            for (const auto& pair : mirroring) {
                if (!mirrors(pair)) {
                    allMirror = false;
                    continue;
                }
                if (auto scaling = scalings_.find(pair.first); scaling != scalings_.end()) {
                    scaling->second.established = true;
                }
            }
            if (!allMirror) {
                throw DisplayError::backend("macOS did not mirror the display onto its More Space display. Restoring "
                                            "the previous configuration.");
            }
        }

        // Rotations; virtual displays and mirroring displays are never rotated.
        std::set<uint32_t> virtualIDs;
        for (const auto& [physical, scaling] : scalings_) virtualIDs.insert(scaling.virtualID);
        bool rotated = false;
        for (const auto& entry : plan) {
            const auto& rotation = entry.configuration.rotation;
            if (entry.configuration.mirrorSourceID || virtualIDs.contains(entry.systemID) || !rotation) continue;
            if (std::fabs(windowServer.rotation(entry.systemID) - *rotation) < 0.5) continue;
            controls_.setRotation(Rotation::validate(*rotation), entry.systemID);
            rotated = true;
        }

        // A rotation gives its display another size, and the system arranges the
        // desktop around it again: places the transaction set with the old size
        // (a rotated display put back where it was before it turned) can be lost,
        // and displays that were in no one's way can be pushed along. The plan's
        // places are set once more, now that every size is final, when the change
        // asks for new places or when they still fit together (a rotation undone);
        // a rotation whose old places no longer fit keeps the places the system gave.
        const bool movesAny = std::any_of(plan.begin(), plan.end(), [&](const PlanEntry& entry) {
            const auto found = byID.find(entry.configuration.displayID);
            return !entry.configuration.mirrorSourceID && found != byID.end() &&
                   found->second.origin != entry.configuration.origin;
        });
        if (rotated) placeAgain(plan, movesAny);

        // Soft disconnects come last.
        if (!disconnectList.empty()) disconnect(disconnectList);
    } catch (...) {
        // Only the scalings this call started are stopped; the first error wins.
        if (!started.empty()) {
            try {
                stopScaling(started);
            } catch (...) {
            }
        }
        throw;
    }
}

void MacDisplayBackend::configure(const std::vector<PlanEntry>& plan, const std::vector<MirroringPair>& mirroring,
                                  const std::map<std::string, Display>& byID) {
    WindowServer& windowServer = *platform_.windowServer;

    transact("Apply display configuration", [&](DisplayTransaction& transaction) {
        for (const auto& entry : plan) {
            if (entry.mode) {
                if (entry.mode->id.starts_with("cgs:")) {
                    native_.set(*entry.mode, entry.systemID, transaction);
                } else {
                    const std::vector<WindowServerMode> candidates = nativeModes(entry.systemID);
                    const auto match = std::find_if(candidates.begin(), candidates.end(), [&](const auto& candidate) {
                        return mode(candidate).matches(*entry.mode);
                    });
                    if (match == candidates.end()) {
                        throw DisplayError::unavailable("The selected mode is no longer available.");
                    }
                    check(windowServer.configureMode(transaction, entry.systemID, *match), "Set display mode");
                }
            }
            uint32_t master = kNullDisplay;
            if (entry.configuration.mirrorSourceID) {
                if (auto source = byID.find(*entry.configuration.mirrorSourceID); source != byID.end()) {
                    master = source->second.systemID;
                    if (auto scaling = scalings_.find(master); scaling != scalings_.end()) {
                        master = scaling->second.virtualID;
                    }
                }
            }
            // A mirroring display shows at its master's place and keeps its own for
            // when the mirroring ends; a place set for it could even take it out of
            // the mirror set.
            if (master == kNullDisplay) {
                check(windowServer.configureOrigin(transaction, entry.systemID, entry.configuration.origin.x,
                                                   entry.configuration.origin.y),
                      "Arrange display");
            }
            check(windowServer.configureMirror(transaction, entry.systemID, master), "Configure mirroring");
        }
        for (const auto& [physical, virtualID] : mirroring) {
            check(windowServer.configureMirror(transaction, physical, virtualID), "Configure More Space");
        }
    });

    // The system may accept a mode and still not show it.
    const std::vector<Display> now = discover();
    for (const auto& entry : plan) {
        if (entry.configuration.mirrorSourceID || !entry.mode) continue;
        const auto display = std::find_if(now.begin(), now.end(), [&](const Display& d) {
            return d.isEnabled && d.systemID == entry.systemID;
        });
        if (display == now.end() || !display->currentMode || !display->currentMode->matches(*entry.mode)) {
            throw DisplayError::backend(
                "macOS did not select the requested display mode. Restoring the previous configuration.");
        }
    }

    // Dimming follows the new layout.
    std::set<uint32_t> virtualIDs;
    for (const auto& [physical, virtualID] : mirroring) virtualIDs.insert(virtualID);
    for (const auto& entry : plan) {
        if (entry.configuration.mirrorSourceID) {
            shades_->remove(entry.systemID);
            continue;
        }
        if (virtualIDs.contains(entry.systemID)) {
            try {
                shades_->set(entry.configuration.softwareBrightness, entry.systemID);
            } catch (...) {
            }
        } else {
            shades_->set(entry.configuration.softwareBrightness, entry.systemID);
        }
    }
}

void MacDisplayBackend::placeAgain(const std::vector<PlanEntry>& plan, bool asked) {
    WindowServer& windowServer = *platform_.windowServer;
    const std::vector<Display> displays = discover();
    std::map<std::string, DisplayOrigin> shown;
    for (const Display& display : displays) {
        if (display.isEnabled) shown.emplace(display.id, display.origin);
    }
    std::vector<const PlanEntry*> places;
    std::map<std::string, DisplayOrigin> wanted;
    bool elsewhere = false;
    for (const auto& entry : plan) {
        if (entry.configuration.mirrorSourceID) continue;
        const auto found = shown.find(entry.configuration.displayID);
        if (found == shown.end()) continue;
        places.push_back(&entry);
        wanted.emplace(entry.configuration.displayID, entry.configuration.origin);
        if (found->second != entry.configuration.origin) elsewhere = true;
    }
    if (!elsewhere) return;
    if (!asked && !fitTogether(displays, wanted)) return;

    transact("Apply display configuration", [&](DisplayTransaction& transaction) {
        for (const PlanEntry* entry : places) {
            check(windowServer.configureOrigin(transaction, entry->systemID, entry->configuration.origin.x,
                                               entry->configuration.origin.y),
                  "Arrange display");
        }
    });
}

bool MacDisplayBackend::fitTogether(const std::vector<Display>& displays,
                                    const std::map<std::string, DisplayOrigin>& places) {
    WindowServer& windowServer = *platform_.windowServer;
    std::vector<ArrangementSettling::Entry> entries;
    std::vector<DisplayOrigin> wanted;
    for (const Display& display : displays) {
        if (!display.isEnabled || display.mirrorSourceID) continue;
        // The system's size: a More Space display shows its virtual display's.
        const DesktopRect bounds = windowServer.bounds(drawnID(display.systemID));
        const auto place = places.find(display.id);
        const DisplayOrigin origin = place != places.end() ? place->second : display.origin;
        const auto side = [](double value) {
            return static_cast<int32_t>(std::clamp<double>(value, 0, std::numeric_limits<int32_t>::max()));
        };
        const DisplayRect rect{.x = origin.x, .y = origin.y, .width = side(bounds.width), .height = side(bounds.height)};
        entries.push_back({.requested = rect, .previous = rect});
        wanted.push_back(origin);
    }
    // A complete arrangement is one the system leaves as it is.
    return ArrangementSettling::settle(entries) == wanted;
}

void MacDisplayBackend::transact(const char* completing, const std::function<void(DisplayTransaction&)>& fill) {
    WindowServer& windowServer = *platform_.windowServer;
    std::optional<DisplayTransaction> transaction;
    check(windowServer.beginConfiguration(transaction), "Begin display configuration");
    if (!transaction) throw DisplayError::backend("macOS did not create a display transaction.");
    std::optional<CursorAnchor> anchor;
    try {
        fill(*transaction);
        anchor = CursorAnchor::capture(windowServer);
    } catch (...) {
        windowServer.cancelConfiguration(*transaction);
        throw;
    }
    check(windowServer.completeConfiguration(*transaction, ConfigureOption::forAppOnly), completing);
    if (anchor) anchor->restore(windowServer);
}

// ---- soft disconnect and reconnect ----

void MacDisplayBackend::disconnect(const std::vector<Display>& displays) {
    std::vector<uint32_t> systemIDs;
    for (const auto& display : displays) systemIDs.push_back(display.systemID);
    const auto named = [&](const DisconnectedDisplayRecord& record) { return contains(systemIDs, record.systemID); };

    std::vector<DisconnectedDisplayRecord> added;
    const Date now = currentDate();
    for (const auto& display : displays) {
        added.push_back(DisconnectedDisplayRecord{.displayID = display.id,
                                                  .systemID = display.systemID,
                                                  .name = display.name,
                                                  .isBuiltIn = display.isBuiltIn,
                                                  .disconnectedAt = now,
                                                  .bootSession = bootSession_});
    }

    // Written before anything is turned off, so that a display never stays off
    // without a record to bring it back. Only these records change in the shared
    // file; whatever another process remembers there stays.
    disconnectedStore_.update([&](std::vector<DisconnectedDisplayRecord>& records) {
        std::erase_if(records, named);
        records.insert(records.end(), added.begin(), added.end());
    });
    std::erase_if(remembered_, named);
    remembered_.insert(remembered_.end(), added.begin(), added.end());
    std::erase_if(written_, named);
    written_.insert(written_.end(), added.begin(), added.end());

    for (const uint32_t systemID : systemIDs) shades_->remove(systemID);

    std::vector<uint32_t> sent;
    try {
        controls_.setEnabled(false, systemIDs, &sent);
    } catch (...) {
        // A display whose turn-off the system refused stays on and is forgotten. One
        // whose turn-off it took may still go dark after the checks gave up: it stays
        // remembered, no longer as over, until a restore countermands it or it shows.
        std::vector<uint32_t> refused;
        std::vector<uint32_t> unsettled;
        for (const uint32_t systemID : systemIDs) {
            if (!controls_.functions.isActive(systemID)) continue;
            (contains(sent, systemID) ? unsettled : refused).push_back(systemID);
        }
        forget(refused);
        std::erase_if(written_, [&](const DisconnectedDisplayRecord& record) {
            return contains(unsettled, record.systemID);
        });
        throw;
    }
}

void MacDisplayBackend::reconnect(const std::vector<uint32_t>& systemIDs) {
    // A display on already may still be on its way off: only a turn-on the system
    // took proves that its turn-off will not land.
    std::vector<uint32_t> wasOn;
    for (const uint32_t systemID : systemIDs) {
        if (controls_.functions.isActive(systemID)) wasOn.push_back(systemID);
    }
    std::vector<uint32_t> accepted;
    std::exception_ptr failure;
    try {
        controls_.setEnabled(true, systemIDs, &accepted);
    } catch (...) {
        failure = std::current_exception();
    }
    std::vector<uint32_t> back;
    for (const uint32_t systemID : systemIDs) {
        if (!controls_.functions.isActive(systemID)) continue;
        if (!contains(wasOn, systemID) || contains(accepted, systemID)) back.push_back(systemID);
    }
    forget(back);
    if (failure) std::rethrow_exception(failure);
}

void MacDisplayBackend::reconnectAll() {
    // Only displays that are off are turned on (and forgotten once back). One that
    // is still on may be on its way off in another process: its record goes only
    // once any turn-off would be over, as in discover().
    const Date now = currentDate();
    std::vector<uint32_t> off;
    std::vector<uint32_t> over;
    for (const auto& record : remembered_) {
        if (contains(off, record.systemID) || contains(over, record.systemID)) continue;
        if (!controls_.functions.isActive(record.systemID)) {
            off.push_back(record.systemID);
        } else if (turnOffIsOver(record, now)) {
            over.push_back(record.systemID);
        }
    }
    forget(over);
    if (!off.empty()) reconnect(off);
}

// ---- HDR and software brightness ----

HDRStatus MacDisplayBackend::setHDR(bool enabled, const std::string& displayID) {
    for (const auto& display : discover()) {
        if (display.id == displayID && display.isEnabled) return controls_.setHDR(enabled, display.systemID);
    }
    throw DisplayError::unavailable("This display is not connected.");
}

uint32_t MacDisplayBackend::drawnID(uint32_t systemID) {
    const auto found = scalings_.find(systemID);
    if (found != scalings_.end() && platform_.windowServer->mirrorsDisplay(systemID) == found->second.virtualID) {
        return found->second.virtualID;
    }
    return systemID;
}

bool MacDisplayBackend::dimmable(const Display& display, uint32_t& drawn) {
    if (!display.capabilities.softwareDimming) return false;
    drawn = drawnID(display.systemID);
    return platform_.windowServer->isOnline(drawn) && platform_.windowServer->mirrorsDisplay(drawn) == kNullDisplay;
}

void MacDisplayBackend::setSoftwareBrightness(double level, const std::string& displayID) {
    uint32_t drawn = 0;
    for (const auto& display : known_) {
        if (display.id != displayID) continue;
        if (dimmable(display, drawn)) {
            shades_->set(level, drawn);
            return;
        }
        break;
    }
    for (const auto& display : discover()) {
        if (display.id != displayID) continue;
        if (dimmable(display, drawn)) {
            shades_->set(level, drawn);
            return;
        }
        break;
    }
    throw DisplayError::unavailable("This display cannot be dimmed independently.");
}

void MacDisplayBackend::resetSoftwareBrightness() noexcept { shades_->reset(); }

}  // namespace lumenta
