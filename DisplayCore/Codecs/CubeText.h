#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumenta {

// Byte-level reading of the UTF-8 text of a .cube file: line ends, white
// space, numbers. Works on any bytes; malformed UTF-8 is never a separator or
// a space, and is never read past the end of the text.
struct CubeText {
    CubeText() = delete;

    // 3 when the text starts with a UTF-8 byte-order mark, else 0.
    static size_t byteOrderMarkLength(std::string_view text) {
        return text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    }

    // Bytes of the line end starting at text[i], or 0: line feed, vertical
    // tab, form feed, carriage return (with a following line feed, one line
    // end), next line U+0085, line separator U+2028, paragraph separator U+2029.
    static size_t lineSeparatorLength(std::string_view text, size_t i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c > 0x0D && c != 0xC2 && c != 0xE2) return 0;
        if (c == '\r') return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        if (c >= 0x0A && c <= 0x0C) return 1;
        if (c == 0xC2) return byteAt(text, i + 1) == 0x85 ? 2 : 0;
        if (c == 0xE2 && byteAt(text, i + 1) == 0x80) {
            const unsigned char third = byteAt(text, i + 2);
            return third == 0xA8 || third == 0xA9 ? 3 : 0;
        }
        return 0;
    }

    // Bytes of the white-space character starting at text[i], or 0: tab or a
    // Unicode space separator (space, no-break space, U+1680, U+2000…U+200A,
    // U+202F, U+205F, U+3000).
    static size_t spaceLength(std::string_view text, size_t i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ' || c == '\t') return 1;
        if (c < 0xC2) return 0;
        const unsigned char second = byteAt(text, i + 1);
        if (c == 0xC2) return second == 0xA0 ? 2 : 0;
        const unsigned char third = byteAt(text, i + 2);
        if (c == 0xE1) return second == 0x9A && third == 0x80 ? 3 : 0;
        if (c == 0xE2) {
            if (second == 0x80 && ((third >= 0x80 && third <= 0x8A) || third == 0xAF)) return 3;
            return second == 0x81 && third == 0x9F ? 3 : 0;
        }
        if (c == 0xE3) return second == 0x80 && third == 0x80 ? 3 : 0;
        return 0;
    }

    // One line of a text, its comment dropped and cut into white-space
    // separated tokens.
    struct Line {
        // Only the first few tokens are kept: no valid line has more.
        static constexpr size_t kKeptTokens = 4;
        std::array<std::string_view, kKeptTokens> tokens;
        // Every token of the line, kept or not.
        size_t tokenCount = 0;
        // The line without its comment and without white space at both ends.
        std::string_view content;
        // Where the next line starts; the text's size after the last line.
        size_t next = 0;
        // Whether a line end follows (else this is the last line).
        bool hasNext = false;
    };

    // The line starting at text[start]. Its comment is the first "#" outside
    // double quotes (each double quote toggles being inside) and all after it.
    static Line scanLine(std::string_view text, size_t start);

    // The text without white space (as spaceLength) at both ends.
    static std::string_view trimSpaces(std::string_view text);

    // A number written the way .cube files and the platform's text-to-double
    // conversion allow: an optional "+" or "-", then a decimal or "0x"
    // hexadecimal floating-point form with optional exponent, or an infinity or
    // not-a-number spelling. Too large a magnitude reads as infinity, too small
    // as zero. Nothing when the token is not such a number. Independent of the
    // process locale.
    static std::optional<double> readDouble(std::string_view token);

private:
    static unsigned char byteAt(std::string_view text, size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    }
};

}  // namespace lumenta
