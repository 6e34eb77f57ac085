/*
 * Checks TextRules on UTF-8 strings: trimming Unicode white space and line breaks from both ends,
 * counting and cutting by user-perceived characters, finding control and format characters, and
 * telling well-formed UTF-8. Ill-formed bytes are kept rather than rejected, and each stray byte
 * counts as a character of its own.
 */
#include "DisplayCore/Support/TextRules.h"

#include <gtest/gtest.h>

#include <string>

namespace lumenta {
namespace {

using namespace std::string_literals;

const std::string kFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // one emoji of three people
// Two kFlag in a row count as two characters, so one kFlag is a single character.
const std::string kFlag = "\U0001F1E9\U0001F1EA";

TEST(TextRules, TrimsUnicodeWhiteSpaceAndLineBreaksAtBothEnds) {
    struct Case {
        std::string text;
        std::string trimmed;
    };
    const Case cases[] = {
        {"  a b \n", "a b"},
        {"\u3000\u00A0x\u2028\u0085", "x"},
        {"\t\r\n \u2029", ""},
        {"", ""},
        // A zero-width space is a format character, not white space.
        {"\u200Bx ", "\u200Bx"},
        // Ill-formed bytes are kept as they are.
        {" \xFF a\xFE ", "\xFF a\xFE"},
    };
    // isBlank holds exactly when trimming leaves nothing, so both are checked on each case.
    for (const auto& c : cases) {
        EXPECT_EQ(TextRules::trimmingWhitespaceAndNewlines(c.text), c.trimmed) << c.text;
        EXPECT_EQ(TextRules::isBlank(c.text), c.trimmed.empty()) << c.text;
    }
}

TEST(TextRules, CountsAndCutsUserPerceivedCharacters) {
    struct Case {
        std::string text;
        int64_t count;
    };
    // "a\r\nb" counts 3, so the line-break pair is one character, and a sequence cut short counts
    // as one.
    const Case cases[] = {
        {"", 0},          {"abc", 3},          {"e\u0301", 1}, {kFamily, 1}, {kFlag + kFlag, 2},
        {"a\r\nb", 3},    {"\xFF\xFE", 2},     {"\xE2\x82", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(TextRules::characterCount(c.text), c.count) << c.text;

    // A prefix of 2 keeps the combining mark with its e rather than splitting it off.
    EXPECT_EQ(TextRules::prefixCharacters("he\u0301llo", 2), "he\u0301");
    EXPECT_EQ(TextRules::prefixCharacters(kFamily + "x", 1), kFamily);
    EXPECT_EQ(TextRules::prefixCharacters("abc", 3), "abc");
    // A count at or past the length returns the whole text, and a zero or negative count returns
    // nothing.
    EXPECT_EQ(TextRules::prefixCharacters("abc", 99), "abc");
    EXPECT_EQ(TextRules::prefixCharacters("abc", 0), "");
    EXPECT_EQ(TextRules::prefixCharacters("abc", -5), "");
    EXPECT_EQ(TextRules::prefixCharacters("", 4), "");
    // Each stray byte is one character, so a prefix of 1 keeps only the first byte.
    EXPECT_EQ(TextRules::prefixCharacters("\xFF\xFE" "a", 1), "\xFF");
}

TEST(TextRules, FindsControlAndFormatCharacters) {
    struct Case {
        std::string text;
        bool found;
    };
    // The s suffix builds a std::string of all three bytes, where the bare literal would stop at
    // the NUL. The first four bytes of kFamily are its first person alone, with no joiner, so
    // nothing is found there.
    const Case cases[] = {
        {"a\tb", true},       {"a\nb", true},          {"a\u200Db", true}, {"\u00AD", true},
        {"\u202Eabc", true},  {"a\0b"s, true},         {"\u0085", true},   {"abc", false},
        {"a b\u00A0", false}, {kFamily.substr(0, 4), false}, {"\xFF\xFE", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(TextRules::containsControlCharacters(c.text), c.found) << c.text;
    // The joiners inside a single emoji are format characters too.
    EXPECT_TRUE(TextRules::containsControlCharacters(kFamily));
}

TEST(TextRules, TellsWellFormedUTF8) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"Studio Display €", true},
        {kFamily, true},
        {"\xC0\xAF", false},          // overlong "/"
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"ok\xE2\x82", false},        // cut short
        {"\x80", false},              // a lone continuation byte
    };
    for (const auto& c : cases) EXPECT_EQ(TextRules::isValidUTF8(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace lumenta
