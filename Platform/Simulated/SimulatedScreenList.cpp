/*
 * Builds the screen list from one snapshot of the simulated machine, journalling the call before
 * reading it.
 */
#include "Platform/Simulated/SimulatedScreenList.h"

#include "Platform/Simulated/SimulatedMac.h"

namespace lumenta {

std::vector<ScreenInfo> SimulatedScreenList::screens() {
    mac_->record("NSScreen.screens", {});
    const auto machine = mac_->sharedView();
    std::vector<ScreenInfo> screens;
    for (const auto& display : machine->displays) {
        if (!display.active || display.mirrorOf != kNullDisplay) continue;
        ScreenInfo screen{.screenNumber = display.id, .frame = display.bounds, .localizedName = display.name};
        if (display.id == machine->main) {
            // Inserting at the front puts the main display first wherever it sits in the display
            // list, while the rest keep their order.
            screens.insert(screens.begin(), std::move(screen));
        } else {
            screens.push_back(std::move(screen));
        }
    }
    return screens;
}

}  // namespace lumenta
