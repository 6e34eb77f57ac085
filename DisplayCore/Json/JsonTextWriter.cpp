#include "DisplayCore/Json/JsonTextWriter.h"

#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Support/UTF8.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace lumenta {

namespace {

// Bytes that stand for themselves inside a string.
bool isPlain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

}  // namespace

std::string dateText(Date date) {
    if (!isWritableDate(date)) {
        throw JsonEncodingError("The value cannot be written as JSON because it contains a date outside the years 1 to 9999.");
    }
    return formatISO8601(date);
}

void JsonTextWriter::beforeValue() {
    if (depth_ == 0) {
        if (hasRoot_) throw std::logic_error("A JSON document has one value at its root.");
        hasRoot_ = true;
        return;
    }
    Level& level = levels_[depth_ - 1];
    if (level.isObject) {
        if (!level.awaitsValue) throw std::logic_error("A value inside a JSON object needs a key first.");
        level.awaitsValue = false;
        return;
    }
    if (!level.isEmpty) out_ += ",\n";
    level.isEmpty = false;
    appendIndent(depth_);
}

void JsonTextWriter::key(std::string_view key) {
    if (depth_ == 0 || !levels_[depth_ - 1].isObject || levels_[depth_ - 1].awaitsValue) {
        throw std::logic_error("A JSON key belongs inside an object, before its value.");
    }
    Level& level = levels_[depth_ - 1];
    if (!level.isEmpty) {
        // The order a tree keeps its keys in, and so the order of every document.
        if (key <= std::string_view(level.lastKey)) {
            throw std::logic_error("The JSON key \"" + std::string(key) + "\" is out of ascending order.");
        }
        out_ += ",\n";
    }
    level.isEmpty = false;
    level.awaitsValue = true;
    level.lastKey.assign(key);
    appendIndent(depth_);
    appendEscaped(key);
    out_ += " : ";
}

void JsonTextWriter::begin(bool isObject, char bracket) {
    beforeValue();
    out_.push_back(bracket);
    out_.push_back('\n');
    if (depth_ == levels_.size()) levels_.emplace_back();
    Level& level = levels_[depth_++];
    level.isObject = isObject;
    level.isEmpty = true;
    level.awaitsValue = false;
    level.lastKey.clear();
}

void JsonTextWriter::end(bool isObject, char bracket) {
    if (depth_ == 0 || levels_[depth_ - 1].isObject != isObject || levels_[depth_ - 1].awaitsValue) {
        throw std::logic_error("A JSON object or array ended that was not open or lacks a value.");
    }
    --depth_;
    // An empty one too: the opening bracket, two line feeds, the indent, the closing bracket.
    out_.push_back('\n');
    appendIndent(depth_);
    out_.push_back(bracket);
}

void JsonTextWriter::beginObject() { begin(true, '{'); }
void JsonTextWriter::endObject() { end(true, '}'); }
void JsonTextWriter::beginArray() { begin(false, '['); }
void JsonTextWriter::endArray() { end(false, ']'); }

void JsonTextWriter::null() {
    beforeValue();
    out_ += "null";
}

void JsonTextWriter::boolean(bool value) {
    beforeValue();
    out_ += value ? "true" : "false";
}

void JsonTextWriter::integer(int64_t value) {
    beforeValue();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, result.ptr);
}

void JsonTextWriter::unsignedInteger(uint64_t value) {
    beforeValue();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, result.ptr);
}

void JsonTextWriter::number(double value) {
    if (!std::isfinite(value)) {
        throw JsonEncodingError("The value cannot be written as JSON because it contains a number that is not finite.");
    }
    beforeValue();
    // The shortest form that reads back as the same double ("60", "59.94").
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, result.ptr);
}

void JsonTextWriter::string(std::string_view text) {
    beforeValue();
    appendEscaped(text);
}

void JsonTextWriter::date(Date date) { string(dateText(date)); }

void JsonTextWriter::uuid(const Uuid& uuid) { string(uuid.uuidString()); }

std::string JsonTextWriter::take() {
    if (depth_ != 0 || !hasRoot_) throw std::logic_error("A JSON document was taken unfinished.");
    hasRoot_ = false;
    return std::move(out_);
}

void JsonTextWriter::appendIndent(size_t level) { out_.append(level * 2, ' '); }

void JsonTextWriter::appendEscaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out_.push_back('"');
    size_t i = 0;
    while (i < text.size()) {
        // A run of bytes that need no escape goes in at once.
        size_t run = i;
        while (run < text.size() && isPlain(static_cast<unsigned char>(text[run]))) ++run;
        if (run > i) {
            out_.append(text.data() + i, run - i);
            i = run;
            if (i == text.size()) break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
                case '"': out_ += "\\\""; break;
                case '\\': out_ += "\\\\"; break;
                case '\b': out_ += "\\b"; break;
                case '\f': out_ += "\\f"; break;
                case '\n': out_ += "\\n"; break;
                case '\r': out_ += "\\r"; break;
                case '\t': out_ += "\\t"; break;
                default:
                    out_ += "\\u00";
                    out_.push_back(kHex[c >> 4]);
                    out_.push_back(kHex[c & 0x0F]);
            }
            ++i;
            continue;
        }
        // Copy a well-formed UTF-8 sequence; replace a broken one by U+FFFD so
        // the document always reads back.
        size_t consumed = 0;
        if (const size_t length = wellFormedUTF8Length(text, i, consumed)) {
            out_.append(text.data() + i, length);
            i += length;
        } else {
            out_ += "\xEF\xBF\xBD";
            i += consumed;
        }
    }
    out_.push_back('"');
}

}  // namespace lumenta
