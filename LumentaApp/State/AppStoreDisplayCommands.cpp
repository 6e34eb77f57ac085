// The display commands of the app state store: one engine call each, then
// publishing and the activity line.
#include "LumentaApp/State/AppStore.h"

#include "DisplayCore/Geometry/Arrangement.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Rules/SoftDisconnectPolicy.h"
#include "DisplayCore/Support/ErrorText.h"

#include <cmath>
#include <limits>

namespace lumenta {

namespace {

// True when the value fits in int32_t, so 2147483648 is rejected and 2147483647 passes;
// applyOrigins checks with it before narrowing.
bool fitsInt32(int64_t value) {
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

}  // namespace

// Does nothing when the display already shows a mode with the same id; otherwise previews the
// mode, stamped with a moment taken before the engine call.
void AppStore::changeMode(const DisplayMode& mode, const Display& display) {
    if (display.currentMode && display.currentMode->id == mode.id) return;
    const std::string message = "Previewing " + mode.title() + " on " + shownName(display) + ".";
    const Date moment = now();
    command(message, [&] { engine_->previewMode(display.id, mode.id, moment); });
}

void AppStore::disconnect(const Display& display) {
    const std::string message = "Turning off " + shownName(display) + ".";
    const Date moment = now();
    command(message, [&] {
        engine_->previewDisconnect(display.id, false, moment, DisplayEngine::kConfirmationTimeout);
    });
}

void AppStore::reconnect(const Display& display) {
    const std::string message = "Turning on " + shownName(display) + ".";
    const Date moment = now();
    command(message, [&] { engine_->previewReconnect(display.id, moment, DisplayEngine::kConfirmationTimeout); });
}

// Skips the command when the current rotation is within half a degree of the request. Rotation
// 89.7 against 90 differs by 0.3 and returns early; 89.4 differs by 0.6 and is previewed.
void AppStore::rotate(const Display& display, int64_t degrees) {
    // NaN never counts as close.
    if (std::fabs(display.rotation - static_cast<double>(degrees)) < 0.5) return;
    const std::string message =
        "Previewing " + std::to_string(degrees) + "° rotation on " + shownName(display) + ".";
    const Date moment = now();
    command(message, [&] {
        engine_->previewRotation(display.id, degrees, moment, DisplayEngine::kConfirmationTimeout);
    });
}

// Builds a configuration for every display from the current state, changes only the target's, and
// previews the whole set; a display that is not in the list does nothing.
void AppStore::mirror(const Display& display, const std::optional<Display>& source) {
    std::vector<DisplayConfiguration> configurations;
    configurations.reserve(displays_.size());
    for (const Display& entry : displays_) configurations.push_back(DisplayConfiguration::from(entry));
    const auto target = std::find_if(configurations.begin(), configurations.end(),
                                     [&](const DisplayConfiguration& c) { return c.displayID == display.id; });
    if (target == configurations.end()) return;
    if (source) {
        // Mirroring takes the source's origin and resets software brightness to 1.0 on the target.
        target->mirrorSourceID = source->id;
        target->origin = source->origin;
        target->softwareBrightness = 1.0;
    } else {
        target->mirrorSourceID.reset();
        // Unmirroring places the display beside the other enabled, non-mirroring displays; without
        // a logical size its origin stays as it was.
        if (const auto size = display.logicalSize()) {
            target->origin = Arrangement::originBesideAll(*size, otherBounds(display));
        }
    }
    const Date moment = now();
    command("Previewing mirroring change.", [&] {
        engine_->preview(configurations, moment, DisplayEngine::kConfirmationTimeout, false);
    });
}

// Refused while busy. The log reads off for both off and unsupported, and unsupported also raises
// a notice naming the display.
void AppStore::setHDR(bool enabled, const Display& display) {
    if (refuseWhileBusy()) return;
    const std::string name = shownName(display);
    HDRStatus status = HDRStatus::unsupported;
    if (const auto failure = engineStep([&] { status = engine_->setHDR(enabled, display.id); })) {
        reportFailure(*failure);
        return;
    }
    log("HDR " + std::string(status == HDRStatus::on ? "on" : "off") + " for " + name + ".");
    if (status == HDRStatus::unsupported) setNotice(name + " does not support HDR.");
}

// Collects the origins of enabled, non-mirroring displays and overrides the moved one's. When the
// main display is among them, it then shifts every origin so main sits at (0, 0): moving main
// itself to (100, 50) leaves it at (0, 0) and moves every other display by (-100, -50).
void AppStore::place(const Display& display, DisplayOrigin origin) {
    std::map<std::string, int64_t> xs;
    std::map<std::string, int64_t> ys;
    for (const Display& entry : displays_) {
        if (!entry.isEnabled || entry.mirrorSourceID) continue;
        xs.emplace(entry.id, entry.origin.x);
        ys.emplace(entry.id, entry.origin.y);
    }
    // Assigned with operator[], so the moved display is included even when the loop skipped it.
    xs[display.id] = origin.x;
    ys[display.id] = origin.y;
    const auto main = std::find_if(displays_.begin(), displays_.end(),
                                   [](const Display& d) { return d.isEnabled && d.isMain; });
    if (main != displays_.end() && xs.contains(main->id)) {
        const int64_t dx = xs[main->id];
        const int64_t dy = ys[main->id];
        for (auto& [id, x] : xs) x -= dx;
        for (auto& [id, y] : ys) y -= dy;
    }
    applyOrigins("Moved " + shownName(display) + ".", xs, ys);
}

// Re-bases every enabled, non-mirroring origin on the chosen display, which ends up at (0, 0):
// with the chosen one at (1920, 0), a display at (0, 0) becomes (-1920, 0). The subtraction is
// done in int64_t, and applyOrigins checks the result against the int32 range.
void AppStore::makeMain(const Display& display) {
    std::map<std::string, int64_t> xs;
    std::map<std::string, int64_t> ys;
    for (const Display& entry : displays_) {
        if (!entry.isEnabled || entry.mirrorSourceID) continue;
        xs.emplace(entry.id, int64_t{entry.origin.x} - int64_t{display.origin.x});
        ys.emplace(entry.id, int64_t{entry.origin.y} - int64_t{display.origin.y});
    }
    applyOrigins("Moved the menu bar to " + shownName(display) + ".", xs, ys);
}

// Refused while busy. Any value outside int32 aborts the whole arrangement before the engine is
// called. Callers fill xs and ys with the same ids, which ys.at() relies on.
void AppStore::applyOrigins(const std::string& message, const std::map<std::string, int64_t>& xs,
                            const std::map<std::string, int64_t>& ys) {
    if (refuseWhileBusy()) return;
    std::map<std::string, DisplayOrigin> origins;
    for (const auto& [id, x] : xs) {
        const int64_t y = ys.at(id);
        if (!fitsInt32(x) || !fitsInt32(y)) {
            reportFailure(DisplayError::invalid("Display positions are out of range.").what());
            return;
        }
        origins[id] = DisplayOrigin{.x = static_cast<int32_t>(x), .y = static_cast<int32_t>(y)};
    }
    command(message, [&] { engine_->arrange(origins); });
}

void AppStore::reconnectAll(const std::optional<std::string>& reason) {
    if (refuseWhileBusy()) return;
    // Counted before and after the engine call, and the difference is how many came on. With 2 off
    // before and 1 after, the message is "Turned on 1 of 2 displays that were off", with the
    // reason added after a space when one is given.
    const auto offCount = [this] {
        return static_cast<int64_t>(std::count_if(displays_.begin(), displays_.end(),
                                                  [](const Display& d) { return !d.isEnabled; }));
    };
    const int64_t before = offCount();
    if (const auto failure = engineStep([&] { engine_->reconnectAll(); })) {
        reportFailure("Could not turn displays on. " + *failure);
        return;
    }
    std::string message;
    if (before > 0) {
        message = "Turned on " + std::to_string(before - offCount()) + " of " + std::to_string(before) +
                  " display" + (before == 1 ? "" : "s") + " that were off" + (reason ? " " + *reason : "") + ".";
    } else {
        message = "No displays were off.";
    }
    setNotice(message);
    log(message);
}

// Gives nothing for a display that is already off, and refuses a built-in display that is not
// main. Otherwise it disables only this display in a copy of the current configurations and checks
// that copy with the disconnect policy; the policy's error text becomes the reason.
std::optional<std::string> AppStore::disconnectBlockReason(const Display& display) const {
    if (!display.isEnabled) return std::nullopt;
    if (display.isBuiltIn && !display.isMain) return "The built-in display can’t be turned off from Lumenta.";
    std::vector<DisplayConfiguration> configurations;
    for (const Display& entry : displays_) configurations.push_back(DisplayConfiguration::from(entry));
    for (DisplayConfiguration& configuration : configurations) {
        if (configuration.displayID == display.id) {
            configuration.isEnabled = false;
            break;
        }
    }
    try {
        SoftDisconnectPolicy::validate(displays_, configurations, false);
    } catch (const std::exception& error) {
        return userMessage(error);
    }
    return std::nullopt;
}

// Bounds of every other enabled, non-mirroring display; displays whose bounds() gives none are
// left out.
std::vector<DisplayRect> AppStore::otherBounds(const Display& display) const {
    std::vector<DisplayRect> bounds;
    for (const Display& entry : displays_) {
        if (entry.id == display.id || !entry.isEnabled || entry.mirrorSourceID) continue;
        if (const auto rect = entry.bounds()) bounds.push_back(*rect);
    }
    return bounds;
}

}  // namespace lumenta
