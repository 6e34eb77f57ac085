#pragma once

#include "DisplayCore/Model/Display.h"
#include "tests/support/Builders.h"

#include <vector>

namespace lumenta::test {

// The displays of the desk machine (Platform/Simulated/machines/desk.json) as
// the store lists them: the built-in panel, the DELL on its right and the HP
// on its left, both a little higher. With `dellTurned` the DELL stands at 90°:
// its desktop is 1080 × 1920.
inline std::vector<Display> deskDisplays(bool dellTurned = false) {
    Display panel = builtIn("built-in");
    panel.name = "Built-in Liquid Retina XDR Display";
    Display dell = display("dell");
    dell.name = "DELL U2723QE";
    dell.systemID = 2;
    dell.origin = {.x = 1512, .y = -98};
    dell.currentMode = dellTurned ? hiDPIMode(1080, 1920) : hiDPIMode(1920, 1080);
    dell.modes = {*dell.currentMode};
    dell.rotation = dellTurned ? 90 : 0;
    Display hp = display("hp");
    hp.name = "HP 24mh";
    hp.systemID = 3;
    hp.origin = {.x = -1920, .y = -98};
    hp.currentMode = mode(1920, 1080);
    hp.modes = {*hp.currentMode, mode(1920, 1080, 50)};
    return {panel, dell, hp};
}

}  // namespace lumenta::test
