#include "DisplayCore/Support/TextRules.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <memory>
#include <stdexcept>

namespace lumenta::TextRules {

namespace {

// Walks the scalars of UTF-8 bytes; an ill-formed sequence yields one negative
// value and the walk goes on after it. Offsets are int64_t, so any length works.
template <class Visit>
void forEachScalar(std::string_view text, Visit&& visit) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int64_t>(text.size());
    int64_t offset = 0;
    while (offset < length) {
        const int64_t start = offset;
        UChar32 scalar = 0;
        U8_NEXT(bytes, offset, length, scalar);
        if (!visit(scalar, start, offset)) return;
    }
}

bool isWhitespace(UChar32 scalar) { return scalar >= 0 && u_isUWhiteSpace(scalar); }

// One character break iterator per thread: making one loads ICU's rules, and
// an iterator may be used by one thread at a time.
icu::BreakIterator& characterIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !made) throw std::runtime_error("The Unicode character rules could not be loaded.");
        return made;
    }();
    return *iterator;
}

// Calls visit(end) with the byte offset after each user-perceived character
// of one stretch of text, in order, until it returns false; returns false when
// visit stopped the walk.
template <class Visit>
bool forEachCharacterEndIn(std::string_view text, int64_t base, Visit& visit) {
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_FAILURE(status)) {
        utext_close(utext);
        throw std::runtime_error("The text could not be read as Unicode.");
    }
    icu::BreakIterator& iterator = characterIterator();
    iterator.setText(utext, status);
    if (U_FAILURE(status)) {
        utext_close(utext);
        throw std::runtime_error("The text could not be read as Unicode.");
    }
    bool completed = true;
    // The iterator's offsets are native (byte) offsets into the UTF-8 text.
    for (int32_t end = iterator.next(); end != icu::BreakIterator::DONE; end = iterator.next()) {
        if (!visit(base + end)) {
            completed = false;
            break;
        }
    }
    // Detach the iterator before the text goes.
    status = U_ZERO_ERROR;
    UText* empty = utext_openUTF8(nullptr, "", 0, &status);
    iterator.setText(empty, status);
    utext_close(empty);
    utext_close(utext);
    return completed;
}

// The same over the whole text. ICU's iterator counts offsets in int32_t, so a
// text of 2 GiB or more is walked in stretches that start at a scalar; a
// cluster across a seam then counts as two, which only such texts can notice.
template <class Visit>
void forEachCharacterEnd(std::string_view text, Visit&& visit) {
    constexpr size_t kStretch = 0x7FFF0000;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.size();
        if (end - start > kStretch) {
            end = start + kStretch;
            // Back up over continuation bytes (at most three for a scalar).
            for (int k = 0; k < 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++k) --end;
        }
        if (!forEachCharacterEndIn(text.substr(start, end - start), static_cast<int64_t>(start), visit)) return;
        start = end;
    }
}

}  // namespace

bool isValidUTF8(std::string_view text) {
    bool valid = true;
    forEachScalar(text, [&](UChar32 scalar, int64_t, int64_t) {
        valid = scalar >= 0;
        return valid;
    });
    return valid;
}

std::string_view trimmingWhitespaceAndNewlines(std::string_view text) {
    int64_t first = -1;
    int64_t end = 0;
    forEachScalar(text, [&](UChar32 scalar, int64_t start, int64_t next) {
        if (!isWhitespace(scalar)) {
            if (first < 0) first = start;
            end = next;
        }
        return true;
    });
    if (first < 0) return text.substr(0, 0);
    return text.substr(static_cast<size_t>(first), static_cast<size_t>(end - first));
}

bool isBlank(std::string_view text) { return trimmingWhitespaceAndNewlines(text).empty(); }

int64_t characterCount(std::string_view text) {
    int64_t count = 0;
    forEachCharacterEnd(text, [&](int64_t) {
        ++count;
        return true;
    });
    return count;
}

std::string_view prefixCharacters(std::string_view text, int64_t count) {
    if (count <= 0) return text.substr(0, 0);
    int64_t taken = 0;
    int64_t end = static_cast<int64_t>(text.size());
    forEachCharacterEnd(text, [&](int64_t characterEnd) {
        if (++taken < count) return true;
        end = characterEnd;
        return false;
    });
    return text.substr(0, static_cast<size_t>(end));
}

bool containsControlCharacters(std::string_view text) {
    bool found = false;
    forEachScalar(text, [&](UChar32 scalar, int64_t, int64_t) {
        if (scalar >= 0) {
            const auto category = u_charType(scalar);
            found = category == U_CONTROL_CHAR || category == U_FORMAT_CHAR;
        }
        return !found;
    });
    return found;
}

}  // namespace lumenta::TextRules
