#pragma once

#include "DisplayCore/Json/JsonFwd.h"

#include <string>
#include <vector>

namespace lumenta {

// What a backend can do for one display.
struct DisplayCapabilities {
    bool modes = false;
    bool arrangement = false;
    bool softwareDimming = false;
    bool pictureInPicture = false;
    // Sentences for the user about this display; empty when there is nothing to say.
    std::vector<std::string> notes;

    friend bool operator==(const DisplayCapabilities&, const DisplayCapabilities&) = default;
};

Json encodeJson(const DisplayCapabilities& capabilities);
void decodeJson(const JsonReader& reader, DisplayCapabilities& capabilities);

}  // namespace lumenta
