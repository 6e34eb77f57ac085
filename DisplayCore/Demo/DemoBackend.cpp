/*
 * Simulates a display backend that holds two fixed displays in memory. apply works on a copy of
 * the list: it applies each configuration in order, lets settleArrangement correct origins and the
 * main flag against the state before the call, and assigns the copy back only at the end. If any
 * configuration throws, the displays therefore stay as they were. setSoftwareBrightness,
 * resetSoftwareBrightness and setHDR change the list in place, and an unknown id is reported as
 * DisplayError::unavailable.
 */
#include "DisplayCore/Demo/DemoBackend.h"

#include "DisplayCore/Geometry/ArrangementSettling.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Rules/Brightness.h"
#include "DisplayCore/Rules/Rotation.h"
#include "DisplayCore/Scaling/ExtendedScaling.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace lumenta {

namespace {

// The message used whenever a requested display id is not found.
const char* const kDisconnected = "Demo display disconnected.";

struct Size {
    int64_t width;
    int64_t height;
};

// The shortest round-trip text of a rate, with at least one fractional digit: 120.0, 59.94.
std::string rateText(double rate) {
    // The shortest round-trip form of a double is well under 64 characters.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rate);
    std::string text(buffer, result.ptr);
    // For example, 120 prints as "120" and becomes "120.0", while 59.94 is left alone. Text that
    // already has an exponent gets no suffix, since appending ".0" would corrupt it.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

Display builtInPanel() {
    constexpr std::array<Size, 6> sizes{{{1024, 665}, {1147, 745}, {1312, 852}, {1512, 982}, {1728, 1117}, {3024, 1964}}};
    constexpr std::array<double, 6> rates{120, 60, 59.94, 50, 48, 47.95};
    std::vector<DisplayMode> modes;
    DisplayMode retina;
    for (size_t s = 0; s < sizes.size(); ++s) {
        const Size size = sizes[s];
        // The first five sizes are HiDPI; the last one is 1:1.
        const int64_t scale = s + 1 < sizes.size() ? 2 : 1;
        for (const double rate : rates) {
            // Ids such as "builtin-1312-59.94"; the rate text is what keeps ids unique within one
            // width.
            DisplayMode mode{.id = "builtin-" + std::to_string(size.width) + "-" + rateText(rate),
                             .width = size.width,
                             .height = size.height,
                             .pixelWidth = size.width * scale,
                             .pixelHeight = size.height * scale,
                             .refreshRate = rate};
            // The exact comparison works because the list literal 120 is stored exactly. The copy
            // into retina happens before the move below, so currentMode keeps every field.
            if (size.width == 1512 && rate == 120) {
                mode.id = "retina";
                retina = mode;
            }
            modes.push_back(std::move(mode));
        }
    }
    // Placed at (0, 0) and marked main, which settleArrangement treats as the starting layout.
    return Display{.id = "demo-built-in",
                   .systemID = 1,
                   .name = "MacBook Pro",
                   .isBuiltIn = true,
                   .isMain = true,
                   .rotation = 0,
                   .origin = {.x = 0, .y = 0},
                   .currentMode = retina,
                   .modes = std::move(modes),
                   .softwareBrightness = 1.0,
                   .capabilities = {.modes = true, .arrangement = true, .softwareDimming = true,
                                    .pictureInPicture = true},
                   .isEnabled = true,
                   .hdr = HDRStatus::unsupported};
}

Display studioMonitor() {
    const DisplayMode large{.id = "large", .width = 1920, .height = 1080, .pixelWidth = 3840, .pixelHeight = 2160,
                            .refreshRate = 60};
    const DisplayMode space{.id = "space", .width = 2560, .height = 1440, .pixelWidth = 5120, .pixelHeight = 2880,
                            .refreshRate = 60};
    const DisplayMode native{.id = "native", .width = 3840, .height = 2160, .pixelWidth = 3840, .pixelHeight = 2160,
                             .refreshRate = 60};
    // The scaled 3840×2160 mode at 60 Hz is the one listed at the native size.
    std::vector<DisplayMode> modes{large, space, native};
    // Under today's rules this adds nothing (every candidate is wider than the limit),
    // but the list follows the rules if they change.
    for (DisplayMode& extra : ExtendedScaling::modes(modes, 60)) modes.push_back(std::move(extra));
    // An x of 1512 places it directly to the right of the panel's 1512-wide current mode.
    return Display{.id = "demo-studio",
                   .systemID = 2,
                   .name = "Studio Monitor",
                   .isBuiltIn = false,
                   .isMain = false,
                   .rotation = 0,
                   .origin = {.x = 1512, .y = 0},
                   .currentMode = space,
                   .modes = std::move(modes),
                   .softwareBrightness = 1.0,
                   .capabilities = {.modes = true, .arrangement = true, .softwareDimming = true,
                                    .pictureInPicture = true},
                   .isEnabled = true,
                   .hdr = HDRStatus::off};
}

// Stands in for the window server, which completes every arrangement: the active
// displays that mirror nothing neither overlap nor float apart, and the main one
// is the one at (0, 0).
void settleArrangement(const std::vector<Display>& before, std::vector<Display>& after,
                       const std::vector<DisplayConfiguration>& configurations) {
    // Only enabled displays that mirror nothing and have a mode take part in settling; the others
    // keep their origin untouched.
    auto onDesktop = [](const Display& display) {
        return display.isEnabled && !display.mirrorSourceID && display.currentMode;
    };
    auto rectOf = [](const Display& display) {
        // Widths outside int32 are clamped into 0 to INT32_MAX, so negative values become 0.
        auto extent = [](int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX)); };
        return DisplayRect{.x = display.origin.x, .y = display.origin.y,
                           .width = extent(display.currentMode->width),
                           .height = extent(display.currentMode->height)};
    };
    std::vector<ArrangementSettling::Entry> entries;
    std::vector<size_t> indices;
    std::optional<size_t> previousMain;
    for (size_t i = 0; i < after.size(); ++i) {
        if (!onDesktop(after[i])) continue;
        ArrangementSettling::Entry entry{.requested = rectOf(after[i])};
        // before and after share index order because apply copies the list without reordering it.
        const Display& was = before[i];
        if (onDesktop(was)) entry.previous = rectOf(was);
        const bool named = std::any_of(configurations.begin(), configurations.end(), [&](const auto& configuration) {
            return configuration.displayID == after[i].id;
        });
        // A display counts as deliberately placed only if a configuration named it and it either
        // was not on the desktop before or its origin changed.
        entry.placed = named && (!entry.previous || was.origin != after[i].origin);
        // Records the position within entries, not within displays, because that is the index
        // settle receives.
        if (was.isMain && was.isEnabled) previousMain = entries.size();
        entries.push_back(entry);
        indices.push_back(i);
    }
    // Origins come back in entry order, and indices maps each one back to its display.
    const auto origins = ArrangementSettling::settle(entries, previousMain);
    for (size_t k = 0; k < indices.size(); ++k) {
        Display& display = after[indices[k]];
        display.origin = origins[k];
        // Overrides the provisional main flag set in apply: after settling, whichever display sits
        // at (0, 0) is main.
        display.isMain = origins[k] == DisplayOrigin{.x = 0, .y = 0};
    }
}

}  // namespace

std::vector<Display> DemoBackend::initialDisplays() { return {builtInPanel(), studioMonitor()}; }

// Each instance starts from freshly built displays.
DemoBackend::DemoBackend() : displays(initialDisplays()) {}

void DemoBackend::apply(const std::vector<DisplayConfiguration>& configurations) {
    // Every change goes to this copy, so a throw in the loop leaves displays unchanged.
    std::vector<Display> next = displays;
    for (const DisplayConfiguration& configuration : configurations) {
        auto display = std::find_if(next.begin(), next.end(),
                                    [&](const Display& each) { return each.id == configuration.displayID; });
        // An unknown id rejects the whole call, including configurations earlier in the list.
        if (display == next.end()) throw DisplayError::unavailable(kDisconnected);

        // An unset value keeps the current enabled state.
        if (configuration.isEnabled) display->isEnabled = *configuration.isEnabled;
        if (!display->isEnabled) {
            // Mode, origin, brightness, mirror source and rotation are kept for its return.
            display->isMain = false;
            continue;
        }
        // Resolved before any transposition below: the mode is named in the present orientation.
        if (configuration.mode) {
            // Matched against the modes before any rotation below, in the orientation the caller
            // currently sees.
            std::optional<DisplayMode> found = DisplayMode::resolve(*configuration.mode, display->modes);
            if (!found) {
                throw DisplayError::unavailable("Requested mode is no longer available on " + display->name + ".");
            }
            display->currentMode = std::move(found);
        }
        // Origin, brightness and mirror source are always taken from the configuration, even when
        // they match the current values.
        display->origin = configuration.origin;
        // Provisional only; settleArrangement recomputes this flag for every display that stays on
        // the desktop.
        display->isMain = configuration.origin == DisplayOrigin{.x = 0, .y = 0} && !configuration.mirrorSourceID;
        display->softwareBrightness = configuration.softwareBrightness;
        display->mirrorSourceID = configuration.mirrorSourceID;
        if (configuration.rotation) {
            // validate may throw, which abandons the copy and leaves displays unchanged.
            const auto degrees = static_cast<double>(Rotation::validate(*configuration.rotation));
            // A quarter turn transposes the modes, as the system reports them.
            for (DisplayMode& mode : display->modes) mode = mode.turned(display->rotation, degrees);
            if (display->currentMode) display->currentMode = display->currentMode->turned(display->rotation, degrees);
            display->rotation = degrees;
        }
    }
    // Compares against the state before this call, which is still held in displays.
    settleArrangement(displays, next, configurations);
    displays = std::move(next);
}

void DemoBackend::setSoftwareBrightness(double level, const std::string& displayID) {
    // Validated before the id lookup, so an invalid level throws even for an unknown display.
    Brightness::validate(level, dimmingMethod_);
    for (Display& display : displays) {
        if (display.id == displayID) {
            display.softwareBrightness = level;
            return;
        }
    }
    throw DisplayError::unavailable(kDisconnected);
}

void DemoBackend::resetSoftwareBrightness() noexcept {
    // Every display is reset, disabled ones included.
    for (Display& display : displays) display.softwareBrightness = 1.0;
}

HDRStatus DemoBackend::setHDR(bool enabled, const std::string& displayID) {
    for (Display& display : displays) {
        // A disabled display with a matching id is skipped, so the call ends with the disconnected
        // error.
        if (display.id != displayID || !display.isEnabled) continue;
        // An unsupported display is reported as unsupported and left unchanged.
        if (display.hdr == HDRStatus::unsupported) return HDRStatus::unsupported;
        display.hdr = enabled ? HDRStatus::on : HDRStatus::off;
        return display.hdr;
    }
    throw DisplayError::unavailable(kDisconnected);
}

}  // namespace lumenta
