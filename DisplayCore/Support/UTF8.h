#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumenta {

// Length of the well-formed UTF-8 sequence that starts at text[at], or 0 when
// the bytes there do not start one (overlong forms, surrogates and values past
// U+10FFFF are ill-formed). `consumed` is then the length of the maximal
// ill-formed prefix to replace, at least 1.
size_t wellFormedUTF8Length(std::string_view text, size_t at, size_t& consumed);

// The bytes as UTF-8, each maximal ill-formed subsequence replaced by U+FFFD.
std::string replacingInvalidUTF8(std::string_view bytes);

}  // namespace lumenta
