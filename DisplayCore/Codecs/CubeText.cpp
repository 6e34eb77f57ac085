#include "DisplayCore/Codecs/CubeText.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace lumenta {

namespace {

// What a byte may start, so that most bytes need a single table look-up.
enum ByteClass : uint8_t {
    kPlain = 0,
    kMaybeLineEnd = 1,  // line end, or the lead byte of one
    kMaybeSpace = 2,    // tab, space, or the lead byte of a Unicode space
    kQuote = 4,
    kHash = 8,
};

constexpr std::array<uint8_t, 256> kByteClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (unsigned char c : {'\n', '\v', '\f', '\r'}) classes[c] = kMaybeLineEnd;
    classes[0xC2] = kMaybeLineEnd | kMaybeSpace;
    classes[0xE2] = kMaybeLineEnd | kMaybeSpace;
    for (unsigned char c : {' ', '\t', '\xE1', '\xE3'}) classes[c] = kMaybeSpace;
    classes['"'] = kQuote;
    classes['#'] = kHash;
    return classes;
}();

// Bytes of the white-space character that ends the text, or 0.
size_t trailingSpaceLength(std::string_view text) {
    const size_t n = text.size();
    for (size_t length = 1; length <= 3 && length <= n; ++length) {
        if (CubeText::spaceLength(text, n - length) == length) return length;
    }
    return 0;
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
    // The exponent is digits only (see exponentIsWellFormed); saturating it keeps
    // the sum below from overflowing whatever its sign.
    constexpr int64_t kSaturation = int64_t{1} << 40;
    for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
        if (exponent < kSaturation) exponent = exponent * 10 + (number[i] - '0');
    }
    return order + (negative ? -exponent : exponent) > 0;
}

// Whether a number's exponent, if it has one, is a single optional sign and then
// digits. The hexadecimal conversion of the standard library also takes a sign
// after the sign ("0x1p+-5"), which the general conversion refuses. Infinity and
// not-a-number spellings (which may hold any letter) start with no digit and are
// left to the conversion.
bool exponentIsWellFormed(std::string_view number, bool hexadecimal) {
    if (number.empty()) return true;
    const char first = number[0];
    const bool digit = (first >= '0' && first <= '9') ||
                       (hexadecimal && (first | 0x20) >= 'a' && (first | 0x20) <= 'f');
    if (!digit && first != '.') return true;
    const size_t mark = number.find_first_of(hexadecimal ? "pP" : "eE");
    if (mark == std::string_view::npos) return true;
    size_t i = mark + 1;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
    if (i == number.size()) return false;
    for (; i < number.size(); ++i) {
        if (number[i] < '0' || number[i] > '9') return false;
    }
    return true;
}

// Plain decimals ("0.123456", "12", ".5") as colour tables write them, read
// exactly without the general conversion: a significand of at most 2^53 and at
// most 22 fraction digits are both exact doubles, so one division gives the
// correctly rounded value. Nothing for every other form.
std::optional<double> plainDecimal(std::string_view token) {
    static constexpr std::array<double, 23> kPowersOfTen = {
        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
    };
    uint64_t significand = 0;
    size_t digits = 0;
    size_t fractionDigits = 0;
    bool seenPoint = false;
    for (const char c : token) {
        if (c >= '0' && c <= '9') {
            if (digits == 19) return std::nullopt;  // could overflow 64 bits
            significand = significand * 10 + static_cast<uint64_t>(c - '0');
            ++digits;
            if (seenPoint) ++fractionDigits;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || significand > (uint64_t{1} << 53) || fractionDigits >= kPowersOfTen.size()) {
        return std::nullopt;
    }
    return static_cast<double>(significand) / kPowersOfTen[fractionDigits];
}

}  // namespace

CubeText::Line CubeText::scanLine(std::string_view text, size_t start) {
    Line line;
    const size_t n = text.size();
    size_t i = start;
    size_t tokenStart = 0;
    size_t contentStart = 0;
    size_t contentEnd = 0;
    bool inToken = false;
    bool quoted = false;
    bool inComment = false;
    const auto endToken = [&](size_t end) {
        if (line.tokenCount < Line::kKeptTokens) line.tokens[line.tokenCount] = text.substr(tokenStart, end - tokenStart);
        if (line.tokenCount == 0) contentStart = tokenStart;
        contentEnd = end;
        ++line.tokenCount;
        inToken = false;
    };
    size_t separator = 0;
    while (i < n) {
        const uint8_t byteClass = kByteClasses[static_cast<unsigned char>(text[i])];
        if (byteClass == kPlain) {
            if (!inToken && !inComment) {
                inToken = true;
                tokenStart = i;
            }
            ++i;
            continue;
        }
        if ((byteClass & kMaybeLineEnd) != 0 && (separator = lineSeparatorLength(text, i)) != 0) break;
        if (inComment) {
            ++i;
            continue;
        }
        if ((byteClass & kMaybeSpace) != 0) {
            if (const size_t space = spaceLength(text, i)) {
                if (inToken) endToken(i);
                i += space;
                continue;
            }
        }
        if (byteClass == kHash && !quoted) {
            if (inToken) endToken(i);
            inComment = true;
            ++i;
            continue;
        }
        if (byteClass == kQuote) quoted = !quoted;
        if (!inToken) {
            inToken = true;
            tokenStart = i;
        }
        ++i;
    }
    if (inToken) endToken(i);
    line.content = text.substr(contentStart, contentEnd - contentStart);
    line.hasNext = i < n;
    line.next = i + separator;
    return line;
}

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

    if (!hexadecimal) {
        if (const std::optional<double> plain = plainDecimal(token)) return negative ? -*plain : *plain;
    }
    if (!exponentIsWellFormed(token, hexadecimal)) return std::nullopt;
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
