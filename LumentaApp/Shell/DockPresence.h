#pragma once

#include "LumentaApp/State/Defaults.h"

namespace lumenta {

// Whether the app keeps its Dock icon and menus while the main window is closed.
class DockPresence {
public:
    // The user default behind the settings page's "Keep in Dock" switch (never
    // prefixed in demo mode).
    static constexpr const char* kShowInDockAlwaysKey = Defaults::kShowInDockAlwaysKey;

    // Stores the choice and sets the policy at once: regular when `always` or
    // the main window is visible, else accessory.
    static void setAlways(bool always);
    // The stored choice; false when absent.
    static bool always();
};

}  // namespace lumenta
