#include "DisplayCore/Support/UTF8.h"

#include <gtest/gtest.h>

namespace lumenta {
namespace {

TEST(UTF8, ReplacesEachMaximalIllFormedSubsequence) {
    struct Case {
        std::string bytes;
        std::string expected;
    };
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80", "\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80"},
        {"\xC0\xAF", r + r},                      // overlong "/"
        {"\xE0\x80\xAF", r + r + r},              // overlong three-byte form
        {"\xED\xA0\x80", r + r + r},              // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},      // past U+10FFFF
        {"\xE2\x80", r},                          // truncated at the end: one replacement
        {"\xE2\x80x", r + "x"},                   // truncated before ASCII
        {"\xF0\x9F\x98", r},                      // truncated four-byte form
        {"\xFF\xFE", r + r},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(replacingInvalidUTF8(c.bytes), c.expected);
}

}  // namespace
}  // namespace lumenta
