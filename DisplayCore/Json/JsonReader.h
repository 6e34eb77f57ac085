#pragma once

#include "DisplayCore/Json/JsonFwd.h"
#include "DisplayCore/Support/Date.h"
#include "DisplayCore/Support/Uuid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumenta {

// Arrays and objects nested deeper than this are refused while parsing: no real
// document comes near, and deeper values would exhaust the stack when copied.
inline constexpr int kMaximumJsonNesting = 512;

// Parses a whole document; throws JsonDecodingError when the bytes are not JSON,
// hold a number beyond the range of a double or nest deeper than kMaximumJsonNesting.
Json parseJson(std::string_view bytes);

// A checked view on one value of a parsed document together with its key path
// ("presets[0].configurations[1].softwareBrightness"). Every accessor refuses a
// value of the wrong type or range with a JsonDecodingError that names the path.
class JsonReader {
public:
    explicit JsonReader(const Json& value, std::string path = {});

    const std::string& path() const { return path_; }
    const Json& value() const { return *value_; }

    // Required member of an object; a missing key is an error.
    JsonReader operator[](std::string_view key) const;
    // Optional member; missing or null is absent.
    std::optional<JsonReader> optional(std::string_view key) const;
    bool isNull() const;

    std::string string() const;
    bool boolean() const;
    double number() const;
    // Integers: a fractional value or one outside the type's range is an error;
    // an integral value written as 60.0 is accepted.
    int64_t int64() const;
    int32_t int32() const;
    uint32_t uint32() const;
    std::vector<JsonReader> array() const;
    Date date() const;
    Uuid uuid() const;

    // Decodes through the type's decodeJson(const JsonReader&, T&) overload.
    template <class T>
    T decode() const {
        T result{};
        decodeJson(*this, result);
        return result;
    }
    template <class T>
    std::vector<T> decodeArray() const {
        std::vector<T> result;
        for (const auto& element : array()) result.push_back(element.template decode<T>());
        return result;
    }
    template <class T>
    std::optional<T> decodeOptional(std::string_view key) const {
        if (auto member = optional(key)) return member->template decode<T>();
        return std::nullopt;
    }

    // Throws a JsonDecodingError: "The value at <path> <problem>."
    [[noreturn]] void fail(std::string_view problem) const;

private:
    void requireObject() const;
    std::string childPath(std::string_view key) const;

    const Json* value_;
    std::string path_;
};

// Decoding overloads of the plain types, so decode<T>() works for them too.
inline void decodeJson(const JsonReader& reader, std::string& out) { out = reader.string(); }
inline void decodeJson(const JsonReader& reader, bool& out) { out = reader.boolean(); }
inline void decodeJson(const JsonReader& reader, double& out) { out = reader.number(); }
inline void decodeJson(const JsonReader& reader, int64_t& out) { out = reader.int64(); }
inline void decodeJson(const JsonReader& reader, int32_t& out) { out = reader.int32(); }
inline void decodeJson(const JsonReader& reader, uint32_t& out) { out = reader.uint32(); }
inline void decodeJson(const JsonReader& reader, Date& out) { out = reader.date(); }
inline void decodeJson(const JsonReader& reader, Uuid& out) { out = reader.uuid(); }

}  // namespace lumenta
