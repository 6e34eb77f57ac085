#pragma once

#include "DisplayCore/Support/Date.h"
#include "DisplayCore/Support/Uuid.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lumenta {

// The text a date is written as in every document (ISO 8601, whole seconds, UTC).
// A date outside the years 1 to 9999 would be written in a form no reader takes:
// it throws JsonEncodingError.
std::string dateText(Date date);

// Writes a document's text value by value, straight from a model and without
// building a tree first, in the one layout every document has (see writeJson,
// which writes a tree through this writer). The caller gives each object's keys
// in ascending byte order, as a tree would hold them; a key out of that order,
// a value where a key belongs or an unbalanced end throws std::logic_error.
// A NaN or infinite number and a date outside the years 1 to 9999 throw
// JsonEncodingError, as the tree writer does; the text is unusable then.
class JsonTextWriter {
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The next member's key; its value follows.
    void key(std::string_view key);

    void null();
    void boolean(bool value);
    void integer(int64_t value);
    void unsignedInteger(uint64_t value);
    void number(double value);
    void string(std::string_view text);
    void date(Date date);
    void uuid(const Uuid& uuid);

    // The finished document; throws std::logic_error while an object or array is open.
    std::string take();

    // Hands the text to `sink` in pieces of about `chunk` bytes as it is written,
    // instead of keeping the whole document: a long document then needs no more
    // memory than one piece. Call before the first value; finish() hands over the rest.
    void streamTo(std::function<void(std::string_view)> sink, size_t chunk = 64 * 1024);
    // Hands the rest of a streamed document to its sink; throws std::logic_error
    // while an object or array is open.
    void finish();

private:
    struct Level {
        bool isObject = false;
        bool isEmpty = true;
        // Objects: a key was given and its value not yet.
        bool awaitsValue = false;
        std::string lastKey;
    };

    // Separators and indentation before a value, checked against where it stands.
    void beforeValue();
    void begin(bool isObject, char bracket);
    void end(bool isObject, char bracket);
    void appendEscaped(std::string_view text);
    void appendIndent(size_t level);
    // Streaming: hands what is written so far to the sink once a piece is full.
    void flushIfFull() {
        if (sink_ && out_.size() >= chunk_) flush();
    }
    void flush();

    std::string out_;
    std::function<void(std::string_view)> sink_;
    size_t chunk_ = 0;
    std::vector<Level> levels_;
    // Levels in use; the ones beyond stay allocated for the next object.
    size_t depth_ = 0;
    bool hasRoot_ = false;
};

}  // namespace lumenta
