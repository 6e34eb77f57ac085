#include "DisplayCore/Codecs/CubeText.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace lumenta {

namespace {

// Bytes of the white-space character that ends the text, or 0.
size_t trailingSpaceLength(std::string_view text) {
    const size_t n = text.size();
    for (size_t length = 1; length <= 3 && length <= n; ++length) {
        if (CubeText::spaceLength(text, n - length) == length) return length;
    }
    return 0;
}

// Length of the well-formed UTF-8 sequence at text[i], or 0 when the bytes
// there do not start one; `consumed` is then the length of the maximal
// malformed prefix to replace (at least 1).
size_t sequenceLength(std::string_view text, size_t i, size_t& consumed) {
    const auto at = [&](size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0; };
    const unsigned char lead = at(0);
    consumed = 1;
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        const unsigned char byte = at(k);
        const bool fits = k == 1 ? (byte >= low && byte <= high) : (byte >= 0x80 && byte <= 0xBF);
        if (!fits) return 0;
        consumed = k + 1;
    }
    return length;
}

// Whether an out-of-range number overflowed (else it underflowed), judged by
// the position of its first significant digit and its exponent. Out of range
// means beyond 10^308 or below 10^-323, so the sign of that order is enough.
bool overflowed(std::string_view number, bool hexadecimal) {
    const char exponentMark = hexadecimal ? 'p' : 'e';
    size_t i = 0;
    int64_t order = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < number.size(); ++i) {
        const char c = number[i];
        if (c == '.') {
            seenPoint = true;
            continue;
        }
        if ((c | 0x20) == exponentMark) break;
        if (c != '0') seenDigit = true;
        if (!seenDigit && !seenPoint) continue;
        if (seenDigit && !seenPoint) order += 1;
        if (!seenDigit && seenPoint) order -= 1;
    }
    if (hexadecimal) order *= 4;
    int64_t exponent = 0;
    bool negative = false;
    if (i < number.size()) ++i;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) negative = number[i++] == '-';
    constexpr int64_t kSaturation = int64_t{1} << 40;
    for (; i < number.size(); ++i) {
        if (exponent < kSaturation) exponent = exponent * 10 + (number[i] - '0');
    }
    return order + (negative ? -exponent : exponent) > 0;
}

}  // namespace

std::string_view CubeText::trimSpaces(std::string_view text) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t space = spaceLength(text, start);
        if (space == 0) break;
        start += space;
    }
    text.remove_prefix(start);
    while (const size_t space = trailingSpaceLength(text)) text.remove_suffix(space);
    return text;
}

std::string CubeText::validUTF8(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        size_t consumed = 0;
        const size_t length = sequenceLength(text, i, consumed);
        if (length > 0) {
            result.append(text.substr(i, length));
            i += length;
        } else {
            result.append("\xEF\xBF\xBD");
            i += consumed;
        }
    }
    return result;
}

std::optional<double> CubeText::readDouble(std::string_view token) {
    bool negative = false;
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
        negative = token[0] == '-';
        token.remove_prefix(1);
    }
    const bool hexadecimal = token.size() >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
    if (hexadecimal) token.remove_prefix(2);
    // from_chars takes its own minus sign; the one sign allowed was taken above.
    if (token.empty() || token[0] == '+' || token[0] == '-') return std::nullopt;

    const char* const begin = token.data();
    const char* const end = begin + token.size();
    double value = 0;
    const std::from_chars_result result =
        hexadecimal ? std::from_chars(begin, end, value, std::chars_format::hex) : std::from_chars(begin, end, value);
    if (result.ptr != end) return std::nullopt;
    if (result.ec == std::errc::result_out_of_range) {
        value = overflowed(token, hexadecimal) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (result.ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace lumenta
