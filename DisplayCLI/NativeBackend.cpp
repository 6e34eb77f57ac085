/*
 * Builds the native display backend from the platform's system services and the shared store of
 * displays turned off. It also checks on its own that this store can be read. The backend is
 * handed `letTimePass` to use for settling waits. Without an event loop, that function simply
 * sleeps the calling thread.
 */
#include "DisplayCLI/DisplayCLI.h"

#include "DisplayCore/Engine/DisplayBackend.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Persistence/DisconnectedDisplayStore.h"
#include "DisplayCore/Support/ErrorText.h"
#include "DisplayMac/Backend/MacDisplayBackend.h"
#include "DisplayMac/Backend/SystemDisplayControls.h"
#include "Platform/PlatformFactory.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace lumenta {

namespace {

// The tool has no event loop: a settling step just lets the time pass.
void letTimePass(double seconds) {
    // Written as a negated comparison so that NaN returns at once, as zero and negative durations
    // do.
    if (!(seconds > 0)) return;
    // Each call sleeps at most `kSettlingStep`. A request of 10 seconds sleeps only one step.
    std::this_thread::sleep_for(std::chrono::duration<double>(std::fmin(seconds, kSettlingStep)));
}

}  // namespace

void checkDisconnectedDisplayList() {
    try {
        (void)DisconnectedDisplayStore{.url = SystemDisplayControls::defaultStoreURL()}.load();
    } catch (...) {
        // Any failure, of whatever exception type, is re-thrown as a backend `DisplayError` that
        // keeps the original user message.
        throw DisplayError::backend("The list of displays turned off by Lumenta could not be read: " +
                                    userMessage(std::current_exception()));
    }
}

std::unique_ptr<DisplayBackend> makeNativeBackend(bool readOnly) {
    NativeSystem system = makeNativeSystem();
    // The `readOnly` flag goes to the store, so a report run cannot change the shared list.
    return std::make_unique<MacDisplayBackend>(
        std::move(system.platform), AppKitServices{.screens = system.screens}, letTimePass,
        DisconnectedDisplayStore{.url = SystemDisplayControls::defaultStoreURL(), .readOnly = readOnly});
}

}  // namespace lumenta
