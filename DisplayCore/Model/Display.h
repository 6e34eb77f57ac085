#pragma once

#include "DisplayCore/Geometry/DisplayRect.h"
#include "DisplayCore/Geometry/DisplaySize.h"
#include "DisplayCore/Json/JsonFwd.h"
#include "DisplayCore/Model/DisplayCapabilities.h"
#include "DisplayCore/Model/DisplayMode.h"
#include "DisplayCore/Model/DisplayOrigin.h"
#include "DisplayCore/Model/HDRStatus.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumenta {

// One display as a backend discovered it.
struct Display {
    // Stable identifier across sessions; the key of settings, presets and favourites.
    std::string id;
    // The system's number for the display, valid for this session.
    uint32_t systemID = 0;
    std::string name;
    uint32_t vendorID = 0;
    uint32_t modelID = 0;
    uint32_t serialNumber = 0;
    bool isBuiltIn = false;
    // Holds the menu bar.
    bool isMain = false;
    // Degrees.
    double rotation = 0;
    DisplayOrigin origin;
    std::optional<DisplayMode> currentMode;
    std::vector<DisplayMode> modes;
    // 0 to 1; 1 means not dimmed.
    double softwareBrightness = 1;
    std::optional<std::string> mirrorSourceID;
    DisplayCapabilities capabilities;
    // False while soft-disconnected.
    bool isEnabled = true;
    HDRStatus hdr = HDRStatus::unsupported;

    friend bool operator==(const Display&, const Display&) = default;

    // The extent in the desktop: the current mode's size. Backends list a turned
    // display's modes as it shows them (portrait at 90 or 270 degrees), so the
    // rotation changes nothing here. Absent without a current mode.
    std::optional<DisplaySize> logicalSize() const;
    std::optional<DisplayRect> bounds() const;
};

Json encodeJson(const Display& display);
// A missing isEnabled reads as true and a missing hdr as "unsupported".
void decodeJson(const JsonReader& reader, Display& display);

}  // namespace lumenta
