/*
 * Default behaviour for backends: reconnectAll gives each disabled display an enabled target built
 * from its present state and applies them all in one call; setHDR always refuses.
 */
#include "DisplayCore/Engine/DisplayBackend.h"

#include "DisplayCore/Model/DisplayError.h"

namespace lumenta {

void DisplayBackend::reconnectAll() {
    std::vector<DisplayConfiguration> configurations;
    // The list keeps discover() order, as the contract asks of callers.
    for (const Display& display : discover()) {
        if (display.isEnabled) continue;
        DisplayConfiguration configuration = DisplayConfiguration::from(display);
        configuration.isEnabled = true;
        configurations.push_back(std::move(configuration));
    }
    if (!configurations.empty()) apply(configurations);
}

HDRStatus DisplayBackend::setHDR(bool, const std::string&) {
    throw DisplayError::unavailable("HDR control is unavailable for this display.");
}

}  // namespace lumenta
