#pragma once

// Encoding helpers shared by every record: each record type offers
//   Json encodeJson(const T&);
//   void decodeJson(const JsonReader&, T&);
// next to its definition, and the helpers here lift them to lists.

#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Json/JsonTextWriter.h"
#include "DisplayCore/Support/Date.h"
#include "DisplayCore/Support/Uuid.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace lumenta {

inline Json encodeJson(Date date) { return dateText(date); }
inline Json encodeJson(const Uuid& uuid) { return uuid.uuidString(); }

template <class T>
Json encodeJsonArray(const std::vector<T>& values) {
    Json array = Json::array();
    for (const auto& value : values) array.push_back(encodeJson(value));
    return array;
}

}  // namespace lumenta
