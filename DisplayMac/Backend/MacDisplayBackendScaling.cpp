// More Space: a virtual display runs the wanted HiDPI size and the physical
// display mirrors it. Starting a scaling creates the virtual display; the
// mirroring itself is part of apply's transaction.

#include "DisplayMac/Backend/CursorAnchor.h"
#include "DisplayMac/VirtualDisplays/LUVirtualDisplayHandle.h"
#include "DisplayMac/Backend/MacDisplayBackend.h"

#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Scaling/ExtendedScaling.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace lumenta {

bool MacDisplayBackend::settle(const std::function<bool()>& done) {
    if (done()) return true;
    for (int step = 0; step < kSettlingSteps; ++step) {
        if (slice_) slice_(kSettlingStep);
        if (done()) return true;
    }
    return false;
}

void MacDisplayBackend::startScaling(const Display& display, const DisplayMode& mode) {
    if (!LUVirtualDisplayHandle::isSupported(*platform_.virtualDisplayClasses)) {
        throw DisplayError::unavailable(
            "More Space needs macOS virtual displays, which are unavailable on this version of macOS.");
    }
    const VirtualDisplayDefinition definition = ExtendedScaling::definition(display, mode);
    const uint32_t virtualID = virtualDisplays_.connect(definition);

    if (!settle([&] { return isOnline(virtualID); })) {
        virtualDisplays_.disconnect(definition.id);
        throw DisplayError::backend("macOS did not bring the More Space display online. Try again.");
    }

    Scaling scaling{.definitionID = definition.id, .virtualID = virtualID, .mode = mode, .name = display.name};
    for (const auto& candidate : display.modes) {
        if (!isExtendedScaling(candidate)) scaling.baseModes.push_back(candidate);
    }
    scalings_[display.systemID] = std::move(scaling);
}

void MacDisplayBackend::finishScaling(uint32_t systemID, const Scaling& scaling) {
    // Another path (discovery during a wait) may have ended it already; the
    // steps below then find nothing left to do.
    if (auto found = scalings_.find(systemID);
        found != scalings_.end() && found->second.definitionID == scaling.definitionID) {
        scalings_.erase(found);
    }
    shades_->remove(scaling.virtualID);
    virtualDisplays_.disconnect(scaling.definitionID);
    // A virtual display that lingers is not an error: it has been released.
    settle([&] { return !isOnline(scaling.virtualID); });
}

void MacDisplayBackend::endScaling(uint32_t systemID) {
    const auto found = scalings_.find(systemID);
    if (found == scalings_.end()) return;
    const Scaling scaling = found->second;
    finishScaling(systemID, scaling);
}

void MacDisplayBackend::stopScaling(const std::vector<uint32_t>& systemIDs) {
    std::vector<std::pair<uint32_t, Scaling>> collected;
    for (const uint32_t systemID : systemIDs) {
        const auto found = scalings_.find(systemID);
        if (found == scalings_.end()) continue;
        const bool already = std::any_of(collected.begin(), collected.end(),
                                         [&](const auto& entry) { return entry.first == systemID; });
        if (!already) collected.emplace_back(systemID, found->second);
    }
    if (collected.empty()) return;

    WindowServer& windowServer = *platform_.windowServer;
    // The place each display was given, with the virtual display it took it from.
    struct Taken {
        uint32_t physical;
        uint32_t virtualID;
        DisplayOrigin origin;
    };
    std::vector<Taken> taken;
    std::exception_ptr failure;
    try {
        // Each display takes back the place its virtual display had.
        transact("Turn off More Space", [&](DisplayTransaction& transaction) {
            for (const auto& [physical, scaling] : collected) {
                if (windowServer.mirrorsDisplay(physical) != scaling.virtualID) continue;
                const auto place = CursorAnchor::rect(windowServer.bounds(scaling.virtualID));
                windowServer.configureMirror(transaction, physical, kNullDisplay);
                if (!place) continue;
                windowServer.configureOrigin(transaction, physical, place->x, place->y);
                taken.push_back({.physical = physical, .virtualID = scaling.virtualID,
                                 .origin = {.x = place->x, .y = place->y}});
            }
        });

        settle([&] {
            return std::none_of(collected.begin(), collected.end(), [&](const auto& entry) {
                return windowServer.mirrorsDisplay(entry.first) == entry.second.virtualID;
            });
        });
    } catch (...) {
        failure = std::current_exception();
    }

    for (const auto& [physical, scaling] : collected) finishScaling(physical, scaling);

    // Until its virtual display has gone, a display stands over it, and the system
    // arranges the two as if both stayed: it can push the display off the place it
    // took (a pixel up, say, to keep the pair against its neighbour). With the
    // virtual display gone, a display found elsewhere is given that place again.
    if (!failure) {
        try {
            std::vector<Taken> moved;
            for (const Taken& entry : taken) {
                if (isOnline(entry.virtualID) || !windowServer.isActive(entry.physical) ||
                    windowServer.mirrorsDisplay(entry.physical) != kNullDisplay) {
                    continue;
                }
                const auto now = CursorAnchor::rect(windowServer.bounds(entry.physical));
                if (now && (now->x != entry.origin.x || now->y != entry.origin.y)) moved.push_back(entry);
            }
            if (!moved.empty()) {
                transact("Turn off More Space", [&](DisplayTransaction& transaction) {
                    for (const Taken& entry : moved) {
                        check(windowServer.configureOrigin(transaction, entry.physical, entry.origin.x, entry.origin.y),
                              "Arrange display");
                    }
                });
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

void MacDisplayBackend::endAllScaling() noexcept {
    std::vector<uint32_t> all;
    for (const auto& [physical, scaling] : scalings_) all.push_back(physical);
    try {
        stopScaling(all);
    } catch (...) {
    }
}

}  // namespace lumenta
