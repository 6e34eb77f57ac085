/*
 * Checks a wanted set of display configurations in two passes over the current displays. The first
 * pass tests each display the change would switch from on to off against the main-display and
 * built-in rules. The second pass looks for one display that stays enabled and is not mirroring.
 * Configurations are matched to displays by id through a map built once and shared by both passes.
 */
#include "DisplayCore/Rules/SoftDisconnectPolicy.h"

#include "DisplayCore/Model/DisplayError.h"

#include <string_view>
#include <unordered_map>

namespace lumenta {

void SoftDisconnectPolicy::validate(const std::vector<Display>& displays,
                                    const std::vector<DisplayConfiguration>& configurations, bool allowBuiltIn) {
    std::unordered_map<std::string_view, const DisplayConfiguration*> byDisplay;
    for (const auto& configuration : configurations) {
        // emplace leaves an existing key alone, so a later configuration for the same display id
        // is ignored. The string_view keys point into the configurations vector, which outlives
        // the map.
        byDisplay.emplace(configuration.displayID, &configuration);  // keeps the first
    }
    const auto configurationFor = [&](const Display& display) -> const DisplayConfiguration* {
        const auto found = byDisplay.find(display.id);
        return found == byDisplay.end() ? nullptr : found->second;
    };

    for (const auto& display : displays) {
        const auto* configuration = configurationFor(display);
        // Only an explicit false counts as turning off; an absent isEnabled, or a display that is
        // already off, passes this pass.
        const bool turnsOff = display.isEnabled && configuration && configuration->isEnabled == false;
        if (!turnsOff) continue;
        if (display.isMain) {
            throw DisplayError::invalid(display.name +
                                        " is the main display and cannot be disconnected. Make another display main first.");
        }
        if (display.isBuiltIn && !allowBuiltIn) {
            throw DisplayError::invalid("Disconnecting the built-in display requires an explicit override.");
        }
    }

    for (const auto& display : displays) {
        const auto* configuration = configurationFor(display);
        // A configuration without a mirror source means "not mirroring", whatever the display does now.
        const bool enabled = configuration ? configuration->isEnabled.value_or(display.isEnabled) : display.isEnabled;
        const bool mirroring = configuration ? configuration->mirrorSourceID.has_value()
                                             : display.mirrorSourceID.has_value();
        // The first display that stays on without mirroring ends the check. For example, with A
        // turned off and B mirroring, no display qualifies and the error below is thrown.
        if (enabled && !mirroring) return;
    }
    throw DisplayError::invalid("At least one display must stay connected.");
}

}  // namespace lumenta
