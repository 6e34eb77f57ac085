#include "DisplayCLI/DisplayCLI.h"

#include "DisplayCore/Engine/DisplayBackend.h"
#include "DisplayCore/Model/DisplayError.h"

namespace lumenta {

std::unique_ptr<DisplayBackend> makeNativeBackend() {
    throw DisplayError::unavailable("Native discovery requires macOS. Use --demo for simulated displays.");
}

}  // namespace lumenta
