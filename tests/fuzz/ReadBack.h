#pragma once

// Shared by the fuzz targets of the JSON documents: a document that reads must
// write, and what it writes must read back and write the same bytes again. Any
// other exception than the reader's own errors escapes and counts as a crash.

#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Persistence/JSONFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace lumenta::fuzz {

inline std::string_view bytesOf(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// `check` stands for the rules a store applies after decoding (it may throw DisplayError).
template <class T, class Check>
void readBack(const uint8_t* data, size_t size, Check check) {
    T value{};
    try {
        value = JsonReader(parseJson(bytesOf(data, size))).decode<T>();
        check(value);
    } catch (const JsonDecodingError&) {
        return;
    } catch (const DisplayError&) {
        return;
    }
    const std::string written = JSONFile::encode(value);
    const std::string again = JSONFile::encode(JsonReader(parseJson(written)).decode<T>());
    if (again != written) {
        std::fprintf(stderr, "A document read back differently:\n%s\n---\n%s\n", written.c_str(), again.c_str());
        std::abort();
    }
}

template <class T>
void readBack(const uint8_t* data, size_t size) {
    readBack<T>(data, size, [](const T&) {});
}

}  // namespace lumenta::fuzz
