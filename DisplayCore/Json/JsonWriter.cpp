#include "DisplayCore/Json/JsonWriter.h"

#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Support/UTF8.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace lumenta {

namespace {

void appendEscaped(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    if (c < 0x20) {
                        out += "\\u00";
                        out.push_back(kHex[c >> 4]);
                        out.push_back(kHex[c & 0x0F]);
                    } else {
                        out.push_back(static_cast<char>(c));
                    }
            }
            ++i;
            continue;
        }
        // Copy a well-formed UTF-8 sequence; replace a broken one by U+FFFD so
        // the document always reads back.
        size_t consumed = 0;
        if (const size_t length = wellFormedUTF8Length(text, i, consumed)) {
            out.append(text, i, length);
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            i += consumed;
        }
    }
    out.push_back('"');
}

void appendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        throw JsonEncodingError("The value cannot be written as JSON because it contains a number that is not finite.");
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendIndent(std::string& out, int level) { out.append(static_cast<size_t>(level) * 2, ' '); }

void write(std::string& out, const Json& value, int level) {
    switch (value.type()) {
        case Json::value_t::null: out += "null"; break;
        case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; break;
        case Json::value_t::number_integer: out += std::to_string(value.get<int64_t>()); break;
        case Json::value_t::number_unsigned: out += std::to_string(value.get<uint64_t>()); break;
        case Json::value_t::number_float: appendNumber(out, value.get<double>()); break;
        case Json::value_t::string: appendEscaped(out, value.get_ref<const std::string&>()); break;
        case Json::value_t::array: {
            out += "[\n";
            if (value.empty()) {
                out += "\n";
            } else {
                bool first = true;
                for (const auto& element : value) {
                    if (!first) out += ",\n";
                    first = false;
                    appendIndent(out, level + 1);
                    write(out, element, level + 1);
                }
                out += "\n";
            }
            appendIndent(out, level);
            out += "]";
            break;
        }
        case Json::value_t::object: {
            out += "{\n";
            if (value.empty()) {
                out += "\n";
            } else {
                bool first = true;
                for (const auto& [key, element] : value.items()) {
                    if (!first) out += ",\n";
                    first = false;
                    appendIndent(out, level + 1);
                    appendEscaped(out, key);
                    out += " : ";
                    write(out, element, level + 1);
                }
                out += "\n";
            }
            appendIndent(out, level);
            out += "}";
            break;
        }
        case Json::value_t::binary:
        case Json::value_t::discarded:
            throw JsonEncodingError("The value cannot be written as JSON.");
    }
}

}  // namespace

std::string writeJson(const Json& value) {
    std::string out;
    write(out, value, 0);
    return out;
}

}  // namespace lumenta
