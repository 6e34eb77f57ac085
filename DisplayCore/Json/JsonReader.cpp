/*
 * Turns raw bytes into a Json tree and walks it with typed, path-aware readers. parseJson refuses
 * over-deep nesting while parsing and maps every library exception to JsonDecodingError. A
 * JsonReader holds only a pointer to one value plus its key path, so the parsed tree must outlive
 * every reader taken from it. operator[], optional and array hand out child readers whose paths
 * extend the parent's, and each typed accessor checks type and range before reading. Every failure
 * goes through fail, so messages share one form and name the path.
 */
#include "DisplayCore/Json/JsonReader.h"

#include "DisplayCore/Json/JsonError.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace lumenta {

namespace {

// Completes the "not …" half of type-mismatch messages. Integer, unsigned and floating values all
// read as "a number".
const char* typeName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "not a JSON value";
    }
}

}  // namespace

Json parseJson(std::string_view bytes) {
    // The parser itself does not recurse; the depth is checked as each array or
    // object opens, so a deep document is refused before it is built.
    const auto limitNesting = [](int depth, Json::parse_event_t event, Json&) {
        // Only opening events are checked. Returning true keeps every value, so the callback
        // limits depth without filtering anything out.
        if ((event == Json::parse_event_t::array_start || event == Json::parse_event_t::object_start) &&
            depth >= kMaximumJsonNesting) {
            throw JsonDecodingError("The data is nested more than " + std::to_string(kMaximumJsonNesting) +
                                    " levels deep.");
        }
        return true;
    };
    try {
        // The callback runs during the parse, so an over-deep document throws before its deeper
        // levels are built.
        return Json::parse(bytes.begin(), bytes.end(), limitNesting);
    } catch (const Json::parse_error& error) {
        // The parser's byte offset is kept in the message to locate the fault.
        throw JsonDecodingError("The data is not valid JSON (error at byte " + std::to_string(error.byte) + ").");
    } catch (const Json::out_of_range&) {
        // A number beyond the range of a double, such as 1e400.
        throw JsonDecodingError("The data holds a number too large to read.");
    } catch (const Json::exception&) {
        // Any other library error still comes out as JsonDecodingError, so callers catch one type.
        throw JsonDecodingError("The data is not valid JSON.");
    }
}

// Stores the value's address, not a copy. The empty default path marks the document root.
JsonReader::JsonReader(const Json& value, std::string path) : value_(&value), path_(std::move(path)) {}

void JsonReader::fail(std::string_view problem) const {
    // An empty path means the root, e.g. "The document must be an object, not an array."
    if (path_.empty()) throw JsonDecodingError("The document " + std::string(problem) + ".");
    // E.g. "The value at presets[0].name must be a string, not a number."
    throw JsonDecodingError("The value at " + path_ + " " + std::string(problem) + ".");
}

void JsonReader::requireObject() const {
    if (!value_->is_object()) fail(std::string("must be an object, not ") + typeName(*value_));
}

// At the root, key "presets" gives "presets"; under "presets[0]", key "name" gives
// "presets[0].name".
std::string JsonReader::childPath(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

JsonReader JsonReader::operator[](std::string_view key) const {
    requireObject();
    const auto found = value_->find(key);
    if (found == value_->end()) {
        // Built directly rather than through fail, because the message names the absent child's
        // path, not this value's.
        throw JsonDecodingError("The key " + childPath(key) + " is missing.");
    }
    return JsonReader(*found, childPath(key));
}

std::optional<JsonReader> JsonReader::optional(std::string_view key) const {
    requireObject();
    const auto found = value_->find(key);
    // An explicit null counts the same as a missing key, so both decode as absent.
    if (found == value_->end() || found->is_null()) return std::nullopt;
    return JsonReader(*found, childPath(key));
}

bool JsonReader::isNull() const { return value_->is_null(); }

std::string JsonReader::string() const {
    if (!value_->is_string()) fail(std::string("must be a string, not ") + typeName(*value_));
    return value_->get<std::string>();
}

bool JsonReader::boolean() const {
    if (!value_->is_boolean()) fail(std::string("must be a boolean, not ") + typeName(*value_));
    return value_->get<bool>();
}

double JsonReader::number() const {
    if (!value_->is_number()) fail(std::string("must be a number, not ") + typeName(*value_));
    return value_->get<double>();
}

// nlohmann's integer check is also true for unsigned values, so an unsigned above INT64_MAX must
// be refused here. For example, 9223372036854775808 reads as "is too large".
int64_t JsonReader::int64() const {
    if (value_->is_number_integer()) {
        if (value_->is_number_unsigned() &&
            value_->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            fail("is too large");
        }
        return value_->get<int64_t>();
    }
    if (value_->is_number_float()) {
        const double number = value_->get<double>();
        // 60.0 reads as 60. 60.5, NaN and infinities fail as not whole.
        if (!std::isfinite(number) || std::trunc(number) != number) fail("must be a whole number");
        // 2^63 is the first double outside int64_t.
        if (number < -9223372036854775808.0 || number >= 9223372036854775808.0) fail("is too large");
        return static_cast<int64_t>(number);
    }
    // Strings, booleans, null, arrays and objects end here; fail never returns.
    fail(std::string("must be a whole number, not ") + typeName(*value_));
}

int32_t JsonReader::int32() const {
    const int64_t number = int64();
    // Range-checked through int64, so 3000000000 fails with "is out of range (3000000000)".
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
        fail("is out of range (" + std::to_string(number) + ")");
    }
    return static_cast<int32_t>(number);
}

uint32_t JsonReader::uint32() const {
    const int64_t number = int64();
    // Negative values fail here too, e.g. -1 gives "is out of range (-1)".
    if (number < 0 || number > std::numeric_limits<uint32_t>::max()) {
        fail("is out of range (" + std::to_string(number) + ")");
    }
    return static_cast<uint32_t>(number);
}

std::vector<JsonReader> JsonReader::array() const {
    if (!value_->is_array()) fail(std::string("must be an array, not ") + typeName(*value_));
    std::vector<JsonReader> elements;
    elements.reserve(value_->size());
    size_t index = 0;
    for (const auto& element : *value_) {
        // Element paths append an index, e.g. "modes[2]", or "[0]" for a root array.
        elements.emplace_back(element, path_ + "[" + std::to_string(index++) + "]");
    }
    return elements;
}

Date JsonReader::date() const {
    // Reading through string() first means a non-string reports its type before the date format is
    // checked.
    const std::string text = string();
    const auto date = parseISO8601(text);
    if (!date) fail("is not an ISO-8601 date with whole seconds in the years 1 to 9999");
    return *date;
}

Uuid JsonReader::uuid() const {
    const std::string text = string();
    const auto uuid = Uuid::parse(text);
    if (!uuid) fail("is not a UUID");
    return *uuid;
}

}  // namespace lumenta
