/*
 * Checks UTF-8 one sequence at a time and rebuilds text with U+FFFD in place of ill-formed bytes.
 * wellFormedUTF8Length classifies the lead byte and narrows the second byte's range for leads that
 * would allow overlong, surrogate or out-of-range forms. It also reports how many bytes make up
 * the ill-formed prefix. replacingInvalidUTF8 copies well-formed sequences whole and skips that
 * prefix for each replacement.
 */
#include "DisplayCore/Support/UTF8.h"

namespace lumenta {

size_t wellFormedUTF8Length(std::string_view text, size_t at, size_t& consumed) {
    const auto byte = [&](size_t k) {
        // Past the end it yields 0, which fails every continuation test, so a sequence cut off by
        // the end of the text is ill-formed.
        return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : static_cast<unsigned char>(0);
    };
    const unsigned char lead = byte(0);
    consumed = 1;
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(k);
        const bool fits = k == 1 ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
        if (!fits) return 0;
        // Example: for E0 A0 41, k=1 fits and consumed becomes 2, then 0x41 fails. Both bytes
        // become one U+FFFD and 0x41 is read next.
        consumed = k + 1;
    }
    return length;
}

std::string replacingInvalidUTF8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        size_t consumed = 0;
        const size_t length = wellFormedUTF8Length(bytes, i, consumed);
        if (length > 0) {
            text.append(bytes.substr(i, length));
            i += length;
        } else {
            text.append("\xEF\xBF\xBD");
            i += consumed;
        }
    }
    return text;
}

}  // namespace lumenta
