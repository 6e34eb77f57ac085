/*
 * Writes JSON text token by token into a buffer, enforcing correct grammar and the one
 * pretty-printed layout. A stack of Level records, one per open object or array, holds whether the
 * container is an object, still empty, waiting for a value after a key, and its last key. key and
 * beforeValue use that state to emit separators and indentation or throw std::logic_error. begin
 * pushes a level and end pops one. take returns a finished document. Alternatively, streamTo
 * before the first value sends full pieces to a sink and finish sends the rest; flushIfFull runs
 * before each value and key.
 */
#include "DisplayCore/Json/JsonTextWriter.h"

#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Support/UTF8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace lumenta {

namespace {

// Bytes that stand for themselves inside a string.
constexpr std::array<bool, 256> kPlain = [] {
    // Printable ASCII except quote and backslash is copied as is. Control bytes and bytes from
    // 0x80 up take the escaping or UTF-8 paths.
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();
bool isPlain(unsigned char c) { return kPlain[c]; }

// Byte order, as std::string_view compares, for the short keys of a document.
bool precedes(std::string_view before, std::string_view after) {
    // Bytes compare as unsigned, so "id" precedes "isMain" ('d' < 's'), and a prefix such as
    // "mode" precedes "modes".
    const size_t common = std::min(before.size(), after.size());
    for (size_t i = 0; i < common; ++i) {
        const auto a = static_cast<unsigned char>(before[i]);
        const auto b = static_cast<unsigned char>(after[i]);
        if (a != b) return a < b;
    }
    return before.size() < after.size();
}

}  // namespace

namespace {

// Called before anything is written, so a rejected date adds no separator or partial text.
void requireWritable(Date date) {
    if (!isWritableDate(date)) {
        throw JsonEncodingError("The value cannot be written as JSON because it contains a date outside the years 1 to 9999.");
    }
}

}  // namespace

std::string dateText(Date date) {
    requireWritable(date);
    return formatISO8601(date);
}

// An object value goes straight after " : ", because key already wrote the comma and indent. An
// array element writes ",\n" unless it is first, then its indent, e.g. [1,2] at the root gives
// "[\n  1,\n  2\n]".
void JsonTextWriter::beforeValue() {
    flushIfFull();
    if (depth_ == 0) {
        // A document has one root; clearing hasRoot_ in take or finish allows a new one.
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
    // A key is valid only directly inside an object and only when the previous key already has its
    // value.
    if (depth_ == 0 || !levels_[depth_ - 1].isObject || levels_[depth_ - 1].awaitsValue) {
        throw std::logic_error("A JSON key belongs inside an object, before its value.");
    }
    flushIfFull();
    Level& level = levels_[depth_ - 1];
    if (!level.isEmpty) {
        // The order a tree keeps its keys in, and so the order of every document.
        if (!precedes(level.lastKey, key)) {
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
    // Runs first so the bracket gets the separator and indent its position needs.
    beforeValue();
    out_.push_back(bracket);
    out_.push_back('\n');
    // Levels are kept across containers; a new Level is added only when nesting reaches a new
    // depth.
    if (depth_ == levels_.size()) levels_.emplace_back();
    Level& level = levels_[depth_++];
    level.isObject = isObject;
    level.isEmpty = true;
    level.awaitsValue = false;
    // Clearing lastKey keeps the first key from being compared with a key from an earlier object
    // at this depth.
    level.lastKey.clear();
}

void JsonTextWriter::end(bool isObject, char bracket) {
    // The container must be of the same kind as the one being closed. awaitsValue catches a key
    // written without a value.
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
    // 24 bytes hold any int64 in decimal; the longest, INT64_MIN, is 20 characters.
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
    // Without a precision argument, to_chars gives the shortest round-trip text, well under 64
    // bytes.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, result.ptr);
}

void JsonTextWriter::string(std::string_view text) {
    beforeValue();
    appendEscaped(text);
}

void JsonTextWriter::date(Date date) {
    // Checked before beforeValue, so a rejected date leaves the writer's position and separators
    // unchanged.
    requireWritable(date);
    beforeValue();
    // Digits only: nothing to escape.
    char text[kISO8601Length];
    writeISO8601(date, text);
    out_.push_back('"');
    out_.append(text, sizeof text);
    out_.push_back('"');
}

void JsonTextWriter::uuid(const Uuid& uuid) {
    beforeValue();
    // Digits and hyphens only: nothing to escape.
    char text[Uuid::kTextLength];
    uuid.writeText(text);
    out_.push_back('"');
    out_.append(text, sizeof text);
    out_.push_back('"');
}

std::string JsonTextWriter::take() {
    // A document with no root value or an open container is refused.
    if (depth_ != 0 || !hasRoot_) throw std::logic_error("A JSON document was taken unfinished.");
    // Lets the writer begin a new root after the text is handed over.
    hasRoot_ = false;
    return std::move(out_);
}

void JsonTextWriter::streamTo(std::function<void(std::string_view)> sink, size_t chunk) {
    sink_ = std::move(sink);
    chunk_ = chunk;
    // Flushing happens only before a value or key, so the buffer can grow past chunk by one
    // value's text. The extra quarter allows for that; 65536 reserves 81920.
    out_.reserve(chunk + chunk / 4);
}

void JsonTextWriter::finish() {
    if (depth_ != 0 || !hasRoot_) throw std::logic_error("A streamed JSON document was finished while still open.");
    hasRoot_ = false;
    // Without a sink the text stays in out_. An empty buffer is not sent, so the sink never gets
    // an empty piece.
    if (sink_ && !out_.empty()) flush();
}

void JsonTextWriter::flush() {
    sink_(out_);
    // The capacity stays for the next piece.
    out_.clear();
}

// Two spaces per level.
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
            // Stops before reading past the end when the text ended inside a plain run.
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
            // The replacement character's UTF-8 bytes. The loop then skips as many bytes as
            // wellFormedUTF8Length reported in consumed.
            out_ += "\xEF\xBF\xBD";
            i += consumed;
        }
    }
    out_.push_back('"');
}

}  // namespace lumenta
