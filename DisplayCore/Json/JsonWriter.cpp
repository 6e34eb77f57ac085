/*
 * Writes a whole Json tree as text by walking it depth-first and replaying each value into a
 * JsonTextWriter. Documents built as trees and those streamed from models therefore share one
 * layout. The tree's object keys come out in the tree's own order, which the writer checks as
 * ascending.
 */
#include "DisplayCore/Json/JsonWriter.h"

#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Json/JsonTextWriter.h"

#include <nlohmann/json.hpp>

namespace lumenta {

namespace {

// The tree's objects hold their keys in ascending byte order, the order the
// text writer asks for.
void write(JsonTextWriter& out, const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: out.null(); break;
        case Json::value_t::boolean: out.boolean(value.get<bool>()); break;
        case Json::value_t::number_integer: out.integer(value.get<int64_t>()); break;
        // Kept apart from the signed case so values above INT64_MAX print exactly.
        case Json::value_t::number_unsigned: out.unsignedInteger(value.get<uint64_t>()); break;
        case Json::value_t::number_float: out.number(value.get<double>()); break;
        case Json::value_t::string: out.string(value.get_ref<const std::string&>()); break;
        case Json::value_t::array:
            out.beginArray();
            for (const auto& element : value) write(out, element);
            out.endArray();
            break;
        case Json::value_t::object:
            out.beginObject();
            // items() follows the object's stored order, the ascending order key() requires.
            for (const auto& [key, element] : value.items()) {
                out.key(key);
                write(out, element);
            }
            out.endObject();
            break;
        case Json::value_t::binary:
        case Json::value_t::discarded:
            // Binary and discarded values have no JSON text form.
            throw JsonEncodingError("The value cannot be written as JSON.");
    }
}

}  // namespace

std::string writeJson(const Json& value) {
    JsonTextWriter out;
    write(out, value);
    // The recursion closes every container it opens, so take sees a complete document.
    return out.take();
}

}  // namespace lumenta
