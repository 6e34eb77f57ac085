#pragma once

#include "DisplayMac/Backend/MainLoopSlice.h"

namespace lumenta {

// The app's settling step for waits inside a display change: runs a local event
// loop for the whole step (at most kSettlingStep), processing every event but
// user input, so timers and observers may run meanwhile and the wait is never
// cut short by an idle queue.
MainLoopSlice eventLoopSlice();

// One step of `seconds` (clamped to 0 … kSettlingStep; NaN is 0).
void runEventLoopSlice(double seconds);

}  // namespace lumenta
