#pragma once

#include "Platform/ScreenList.h"

#include <memory>

namespace lumenta {

class SimulatedMac;

// The screens of the simulated Mac as the windowing side would list them: one
// per active display that mirrors nothing (a mirror set shows as its master),
// the main display first, each with its display number, its bounds and the
// display's name. Journalled as "NSScreen.screens()".
class SimulatedScreenList : public ScreenList {
public:
    explicit SimulatedScreenList(std::shared_ptr<SimulatedMac> mac) : mac_(std::move(mac)) {}

    std::vector<ScreenInfo> screens() override;

private:
    std::shared_ptr<SimulatedMac> mac_;
};

}  // namespace lumenta
