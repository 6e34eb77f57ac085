#pragma once

#include "DisplayCore/Model/DimmingMethod.h"

namespace lumenta {

// How far software dimming may go. Software brightness is a fraction: 1 is undimmed.
struct Brightness {
    Brightness() = delete;

    // The lowest software brightness with the overlay method.
    static constexpr double minimum() { return 0.15; }
    // The lowest software brightness with the given method: 0.05 for colour tables, 0.15 for the overlay.
    static constexpr double minimum(DimmingMethod method) {
        return method == DimmingMethod::colorTable ? 0.05 : minimum();
    }

    // Passes when the value is finite and within minimum(method)…1, both ends included; throws
    // DisplayError::invalid otherwise.
    static void validate(double value, DimmingMethod method);
};

}  // namespace lumenta
