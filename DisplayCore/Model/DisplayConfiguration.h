#pragma once

#include "DisplayCore/Json/JsonFwd.h"
#include "DisplayCore/Model/DisplayMode.h"
#include "DisplayCore/Model/DisplayOrigin.h"

#include <optional>
#include <string>

namespace lumenta {

struct Display;

// The wanted state of one display: an element of a previewed change, of a
// preset and of the recovery record.
struct DisplayConfiguration {
    std::string displayID;
    std::optional<DisplayMode> mode;
    DisplayOrigin origin;
    double softwareBrightness = 1;
    std::optional<std::string> mirrorSourceID;
    std::optional<double> rotation;
    // False: soft-disconnect the display.
    std::optional<bool> isEnabled;

    friend bool operator==(const DisplayConfiguration&, const DisplayConfiguration&) = default;

    // The display's present state. isEnabled is always set; rotation only for
    // an enabled display.
    static DisplayConfiguration from(const Display& display);
};

Json encodeJson(const DisplayConfiguration& configuration);
void decodeJson(const JsonReader& reader, DisplayConfiguration& configuration);

}  // namespace lumenta
