#pragma once

#include "Platform/IORegistry.h"
#include "Platform/ScreenCapture.h"
#include "Platform/SymbolSource.h"
#include "Platform/SystemControl.h"
#include "Platform/TransferTables.h"
#include "Platform/VirtualDisplayClasses.h"
#include "Platform/WindowServer.h"

#include <memory>

namespace lumenta {

// The macOS services the display layer talks to, one interface each. A real Mac
// and the simulated Mac fill every field.
struct PlatformServices {
    std::shared_ptr<WindowServer> windowServer;
    std::shared_ptr<SymbolSource> symbols;
    std::shared_ptr<VirtualDisplayClasses> virtualDisplayClasses;
    std::shared_ptr<SystemControl> systemControl;
    std::shared_ptr<IORegistry> ioRegistry;
    std::shared_ptr<ScreenCapture> screenCapture;
    std::shared_ptr<TransferTables> transferTables;
};

}  // namespace lumenta
