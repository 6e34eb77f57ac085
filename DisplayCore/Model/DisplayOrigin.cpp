/*
 * Writes a display origin as an object with x and y, and reads both back as 32-bit integers.
 */
#include "DisplayCore/Model/DisplayOrigin.h"

#include "DisplayCore/Json/JsonCoding.h"

namespace lumenta {

Json encodeJson(const DisplayOrigin& origin) { return Json{{"x", origin.x}, {"y", origin.y}}; }

void decodeJson(const JsonReader& reader, DisplayOrigin& origin) {
    origin.x = reader["x"].int32();
    origin.y = reader["y"].int32();
}

}  // namespace lumenta
