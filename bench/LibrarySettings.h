#pragma once

#include "DisplayCore/Model/Display.h"
#include "DisplayCore/Persistence/Preferences.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumenta::bench {

// The preferences with `count` presets added, each made of the displays as the
// app makes a preset ("Preset 1", "Preset 2", …).
Preferences withLibrary(Preferences preferences, int64_t count, const std::vector<Display>& displays);

// The settings file of a library of `count` presets of the demo displays, as the
// app writes it (stored through the app store). Needs the bench application.
std::string settingsWithLibrary(int64_t count);

}  // namespace lumenta::bench
