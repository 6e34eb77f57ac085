#pragma once

#include "Platform/WindowServer.h"

#include <optional>
#include <string>
#include <vector>

namespace lumenta {

// One screen of the desktop: an active display, or the master of a mirror set.
struct ScreenInfo {
    // The display number of the screen's device description; absent when the
    // description holds none.
    std::optional<DisplayID> screenNumber;
    // In desktop points, y growing downward.
    DesktopRect frame;
    // The name the system shows for the screen ("DELL U2723QE"); empty when unknown.
    std::string localizedName;
    friend bool operator==(const ScreenInfo&, const ScreenInfo&) = default;
};

// The screens the windowing side knows now. Main thread only.
class ScreenList {
public:
    virtual ~ScreenList() = default;

    virtual std::vector<ScreenInfo> screens() = 0;
};

}  // namespace lumenta
