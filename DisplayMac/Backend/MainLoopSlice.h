#pragma once

#include <functional>

namespace lumenta {

// One settling step of a wait inside a display change: runs the main loop for at
// most `seconds` (the app processes its events, so timers and user actions may
// arrive meanwhile); the command-line tool and the tests advance a clock instead.
using MainLoopSlice = std::function<void(double seconds)>;

// The length of every settling step, and the most steps one wait makes.
inline constexpr double kSettlingStep = 0.05;
inline constexpr int kSettlingSteps = 60;

}  // namespace lumenta
