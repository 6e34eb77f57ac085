#pragma once

#include "DisplayCore/Json/JsonFwd.h"

#include <cstdint>

namespace lumenta {

// Top-left corner of a display in the global desktop, in logical points; y grows downward.
struct DisplayOrigin {
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const DisplayOrigin&, const DisplayOrigin&) = default;
};

Json encodeJson(const DisplayOrigin& origin);
void decodeJson(const JsonReader& reader, DisplayOrigin& origin);

}  // namespace lumenta
