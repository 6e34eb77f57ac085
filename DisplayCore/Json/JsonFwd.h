#pragma once

#include <nlohmann/json_fwd.hpp>

namespace lumenta {

// A JSON value. Objects keep their keys in ascending byte order, which is the
// order every document is written in.
using Json = nlohmann::json;

class JsonReader;
class JsonTextWriter;

}  // namespace lumenta
