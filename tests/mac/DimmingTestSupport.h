#pragma once

#include "DisplayCore/Codecs/GammaTable.h"
#include "tests/support/ThrownError.h"
#include "DisplayCore/Model/DisplayError.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "Platform/WindowServer.h"

#include <gtest/gtest.h>

#include <optional>

namespace lumenta::test {

// The table a display of the simulated Mac shows now.
std::optional<GammaTable> shownTable(SimulatedMac& mac, DisplayID display);
// The linear table dimmed to the level with the dimmer's assist.
GammaTable linearDimmed(double level);
// Makes `display` mirror `master` (or stop, with the null display) for the session.
void setMirror(WindowServer& windowServer, DisplayID display, DisplayID master);
// Moves a display in the desktop.
void moveDisplay(WindowServer& windowServer, DisplayID display, int32_t x, int32_t y);


}  // namespace lumenta::test
