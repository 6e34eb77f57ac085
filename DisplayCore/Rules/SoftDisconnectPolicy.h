#pragma once

#include "DisplayCore/Model/Display.h"
#include "DisplayCore/Model/DisplayConfiguration.h"

#include <vector>

namespace lumenta {

// Which displays a change may soft-disconnect.
struct SoftDisconnectPolicy {
    SoftDisconnectPolicy() = delete;

    // Throws DisplayError::invalid when the wanted configurations would turn off the main display,
    // turn off the built-in display without allowBuiltIn, or leave no display showing its own
    // desktop. When two configurations name one display, the first counts; configurations for
    // displays not in the list play no part.
    static void validate(const std::vector<Display>& displays, const std::vector<DisplayConfiguration>& configurations,
                         bool allowBuiltIn);
};

}  // namespace lumenta
