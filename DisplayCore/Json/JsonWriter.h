#pragma once

#include "DisplayCore/Json/JsonFwd.h"

#include <string>

namespace lumenta {

// The bytes of every document the system writes: pretty-printed with two
// spaces per level, "key" : value, keys in ascending byte order, slashes not
// escaped, no newline at the end, integers as integers and doubles in their
// shortest round-trip form ("60", "59.94"). An empty array or object is the
// opening bracket, two line feeds, the indent and the closing bracket.
// Throws JsonEncodingError for a NaN or infinite number; nothing is returned then.
std::string writeJson(const Json& value);

}  // namespace lumenta
