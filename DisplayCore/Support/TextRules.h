#pragma once

#include <cstdint>
#include <string_view>

namespace lumenta {

// The Unicode rules that names follow, over ICU. Every function takes UTF-8
// bytes and accepts any bytes: an ill-formed sequence counts as one
// replacement character (U+FFFD), which is neither white space nor a control
// character.
namespace TextRules {

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// scalars above U+10FFFF).
bool isValidUTF8(std::string_view text);

// The text without the white space and line breaks (Unicode White_Space:
// spaces, tabs, U+000A–U+000D, U+0085, U+2028, U+2029 …) at either end. The
// result views the given bytes.
std::string_view trimmingWhitespaceAndNewlines(std::string_view text);

// Whether nothing but white space and line breaks is left after trimming.
bool isBlank(std::string_view text);

// The number of user-perceived characters (extended grapheme clusters): an
// emoji sequence joined by zero-width joiners, a letter with its combining
// marks and "\r\n" each count once.
int64_t characterCount(std::string_view text);

// The first `count` user-perceived characters (all of them when there are
// fewer, nothing for a count of 0 or less). The result views the given bytes.
std::string_view prefixCharacters(std::string_view text, int64_t count);

// Whether some scalar is a control (Cc) or format (Cf) character: line
// breaks, tabs, zero-width joiners, direction marks, soft hyphens …
bool containsControlCharacters(std::string_view text);

}  // namespace TextRules

}  // namespace lumenta
