#include "DisplayCLI/DisplayCLI.h"

#include "DisplayCore/Engine/DisplayBackend.h"
#include "DisplayMac/Backend/MacDisplayBackend.h"
#include "Platform/PlatformFactory.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace lumenta {

namespace {

// The tool has no event loop: a settling step just lets the time pass.
void letTimePass(double seconds) {
    if (!(seconds > 0)) return;
    std::this_thread::sleep_for(std::chrono::duration<double>(std::fmin(seconds, kSettlingStep)));
}

}  // namespace

std::unique_ptr<DisplayBackend> makeNativeBackend() {
    NativeSystem system = makeNativeSystem();
    return std::make_unique<MacDisplayBackend>(std::move(system.platform), AppKitServices{.screens = system.screens},
                                               letTimePass);
}

}  // namespace lumenta
