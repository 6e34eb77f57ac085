/*
 * Dims each display either through its colour table, via the GammaDimmer, or with an overlay
 * window whose opacity is one minus the level, and records the level in effect per display in
 * `levels`. set() tries the table first only when the colour-table method is chosen and the
 * display mirrors nothing, and otherwise shows an overlay. When the gamma dimmer gives up on a
 * display, fallBackToOverlay() moves that display to an overlay at its recorded level. The
 * reconfiguration observer runs handleReconfiguration() on the main thread, which first drops
 * displays that vanished or now mirror another, then re-fits the overlays and reasserts the
 * tables.
 */
#include "DisplayMac/Dimming/ShadeController.h"

#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Rules/Brightness.h"
#include "DisplayMac/Dimming/CoreGraphicsTransfer.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

namespace lumenta {

namespace {

const char* const kNoScreen = "The screen is not available for software dimming.";

// The overlay's level: never below the overlay's lowest (NaN included), never above 1.
double overlayLevel(double level) {
    // The negated comparison also catches NaN, which fails every comparison. The overlay's alpha
    // is one minus this value: a level of 0.3 gives alpha 0.7, and a level of 1.2 is capped to 1,
    // giving alpha 0.
    if (!(level >= Brightness::minimum())) return Brightness::minimum();
    return std::min(level, 1.0);
}

}  // namespace

ShadeController::ShadeController(const PlatformServices& platform, const AppKitServices& appKit)
    : gamma(std::make_shared<CoreGraphicsTransfer>(platform), appKit.termination),
      windowServer_(platform.windowServer),
      appKit_(appKit) {
    // The lambda captures `this`. During construction `levels` is still empty, so a fallback
    // reported then changes nothing.
    gamma.onFallback = [this](uint32_t systemID) { fallBackToOverlay(systemID); };
    // Without a window server the online displays cannot be listed, so self-healing is skipped.
    if (windowServer_) gamma.selfHeal(onlineDisplays(*windowServer_));
    // The observer goes before this object does and runs the handler on the main
    // thread only, so the handler may refer to it.
    observer = std::make_unique<ReconfigurationObserver>(windowServer_, appKit_.mainThread,
                                                         [this] { handleReconfiguration(); });
}

// Members are destroyed in reverse order of declaration, so `windowServer_` and `appKit_` would go
// before `observer`; resetting it here first keeps both alive for as long as the handler can still
// run.
ShadeController::~ShadeController() {
    // No handler call after this point.
    observer.reset();
}

void ShadeController::set(double level, uint32_t systemID) {
    // Throws for a level that is out of range for the current method, before anything is changed.
    Brightness::validate(level, method);
    if (level >= 1) {
        remove(systemID);
        return;
    }
    // The colour table is tried only for a display that mirrors no other display, and only when
    // there is a window server to ask. Every other case goes straight to the overlay.
    if (method == DimmingMethod::colorTable && windowServer_ && windowServer_->mirrorsDisplay(systemID) == kNullDisplay) {
        GammaDimmer::Outcome outcome = GammaDimmer::Outcome::needsOverlay;
        // Any std::exception from the table path is treated like a refusal, so the display still
        // gets dimmed by an overlay.
        try {
            outcome = gamma.set(level, systemID);
        } catch (const std::exception&) {
            outcome = GammaDimmer::Outcome::needsOverlay;
        }
        if (outcome == GammaDimmer::Outcome::applied) {
            // Closes any overlay left from an earlier call, so the display is not dimmed twice.
            if (auto window = windows.extract(systemID)) window.mapped()->close();
            levels[systemID] = level;
            return;
        }
        // The fallback is reported before the overlay is tried, so it is reported even when the
        // overlay then fails.
        if (onFallback) onFallback(systemID);
    }
    // Clears any table dimming, including one left from an earlier method, so that only the
    // overlay dims the display.
    gamma.remove(systemID);
    // A level below the overlay's lowest is shown and recorded at that lowest.
    const double raised = std::max(level, Brightness::minimum());
    try {
        showOverlay(raised, systemID);
    } catch (...) {
        // Without a window nothing dims the display any more.
        if (!windows.contains(systemID)) levels.erase(systemID);
        throw;
    }
    // The level is recorded only once the overlay is showing.
    levels[systemID] = raised;
}

// Removing an undimmed display does nothing: each step finds nothing to drop.
void ShadeController::remove(uint32_t systemID) {
    gamma.remove(systemID);
    if (auto window = windows.extract(systemID)) window.mapped()->close();
    levels.erase(systemID);
}

void ShadeController::reset() {
    gamma.restoreAll();
    // `windows` is already empty while the windows close.
    auto closing = std::exchange(windows, {});
    for (auto& [systemID, window] : closing) window->close();
    levels.clear();
}

void ShadeController::reapplyAll() {
    // A copy is needed because reset() clears `levels`.
    const std::map<uint32_t, double> kept = levels;
    reset();
    for (const auto& [systemID, level] : kept) {
        try {
            set(std::max(level, Brightness::minimum(method)), systemID);
        } catch (const std::exception&) {
            // The display stays undimmed.
        }
    }
}

void ShadeController::reconcile() {
    // remove() may make other displays fall back or be forgotten: walk a copy.
    std::vector<uint32_t> systemIDs;
    for (const auto& [systemID, level] : levels) systemIDs.push_back(systemID);
    for (const uint32_t systemID : systemIDs) {
        if (!levels.contains(systemID)) continue;
        const bool mirrors = windowServer_ && windowServer_->mirrorsDisplay(systemID) != kNullDisplay;
        // A display with no screen any more, or one that now mirrors another, loses its dimming.
        if (!screen(systemID) || mirrors) remove(systemID);
    }
    const WindowSharingType sharing = overlaySharingType();
    // Overlays whose screen has vanished are left as they are.
    for (auto& [systemID, window] : windows) {
        const auto found = screen(systemID);
        if (!found) continue;
        window->setFrame(found->frame);
        window->setSharingType(sharing);
        window->orderFrontRegardless();
    }
}

void ShadeController::handleReconfiguration() {
    // Reconciling first means only displays that still exist have their tables reasserted. Any
    // display whose table could not be reasserted moves to an overlay.
    reconcile();
    for (const uint32_t systemID : gamma.reassert()) fallBackToOverlay(systemID);
}

WindowSharingType ShadeController::overlaySharingType() const {
    return excludedFromScreenshots ? WindowSharingType::none : WindowSharingType::readOnly;
}

void ShadeController::fallBackToOverlay(uint32_t systemID) {
    const auto found = levels.find(systemID);
    // A display with no recorded level was not dimmed, so nothing is shown for it.
    if (found == levels.end()) return;
    if (onFallback) onFallback(systemID);
    const double raised = std::max(found->second, Brightness::minimum());
    try {
        showOverlay(raised, systemID);
        levels[systemID] = raised;
    } catch (const std::exception&) {
        // If the overlay cannot be shown, the display is forgotten and counts as fully bright.
        levels.erase(systemID);
    }
}

void ShadeController::showOverlay(double level, uint32_t systemID) {
    const auto found = screen(systemID);
    // With no screen for the display, or no overlay-window service, DisplayError::unavailable is
    // thrown.
    if (!found || !appKit_.overlayWindows) throw DisplayError::unavailable(kNoScreen);
    auto existing = windows.find(systemID);
    if (existing == windows.end()) {
        // Just above the shield the system raises over captured displays.
        const int64_t above = static_cast<int64_t>(appKit_.overlayWindows->shieldingWindowLevel()) + 1;
        const auto windowLevel = static_cast<int32_t>(std::min<int64_t>(above, INT32_MAX));
        auto created = appKit_.overlayWindows->createOverlayWindow(found->frame, windowLevel);
        if (!created) throw DisplayError::unavailable(kNoScreen);
        // The window is stored only after it has been created successfully.
        existing = windows.emplace(systemID, std::move(created)).first;
    }
    OverlayWindow& window = *existing->second;
    window.setSharingType(overlaySharingType());
    window.setFrame(found->frame);
    window.setAlphaValue(1 - overlayLevel(level));
    window.orderFrontRegardless();
}

std::optional<ScreenInfo> ShadeController::screen(uint32_t systemID) const {
    // Finds the screen by a linear search on `screenNumber`. There is no screen at all when the
    // screens service is missing.
    if (!appKit_.screens) return std::nullopt;
    for (const ScreenInfo& candidate : appKit_.screens->screens()) {
        if (candidate.screenNumber == systemID) return candidate;
    }
    return std::nullopt;
}

std::vector<uint32_t> ShadeController::onlineDisplays(WindowServer& windowServer) {
    uint32_t count = 0;
    // The count is asked for first and then the list. A failure or a count of zero yields no
    // displays.
    if (windowServer.onlineDisplayCount(count) != WindowServerStatus::success || count == 0) return {};
    std::vector<DisplayID> displays;
    if (windowServer.onlineDisplayList(count, displays) != WindowServerStatus::success) return {};
    // Any entries beyond the reported count are dropped.
    if (displays.size() > count) displays.resize(count);
    return displays;
}

}  // namespace lumenta
