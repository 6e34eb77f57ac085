/*
 * Tests the .cube 3D lookup-table reader: CubeLUT::parse for headers, comments, line ends and
 * samples, CubeText::readDouble for number tokens, and CubeLUT::sample for trilinear lookup. The
 * helpers build identity texts, and parseError turns a thrown ParseError into a value so
 * table-driven cases can compare both line and reason. Real files from the shared data folder are
 * read when present. The robustness tests then feed prefixes, absurd inputs and random texts
 * through expectSoundOutcome, which accepts only a consistent table or a ParseError at a plausible
 * line.
 */
#include "DisplayCore/Codecs/CubeLUT.h"
#include "DisplayCore/Codecs/CubeText.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace lumenta {
namespace {

using RGB = CubeLUT::RGB;
using namespace std::string_literals;

// The reason texts shared by many cases below; ParseError equality compares them exactly.
const std::string kSizeMessage = "LUT_3D_SIZE must be an integer from 2 through 256.";
const std::string kOneDMessage = "Expected LUT_3D_SIZE before samples; 1D and combined LUTs are unsupported.";
const std::string kTripleMessage = "Expected three finite numbers.";
const std::string kDomainMessage = "Each domain maximum must exceed its minimum by a finite amount.";

// An identity table: grid point (r, g, b) holds (r, g, b) / (size − 1), one
// line per sample, red fastest.
std::string identityText(int size, const std::string& lineEnd = "\n") {
    // The header uses the same line end as the samples, so every line-end kind can be tested on a
    // whole file.
    std::string text = "LUT_3D_SIZE " + std::to_string(size) + lineEnd;
    // A double here makes r / last a floating division: size 3 gives 0, 0.5 and 1.
    const double last = size - 1;
    // Blue in the outer loop and red in the inner loop puts sample (r, g, b) at index r + g·size +
    // b·size².
    for (int b = 0; b < size; ++b) {
        for (int g = 0; g < size; ++g) {
            for (int r = 0; r < size; ++r) {
                char line[96];
                // Six decimals keep each stored value within 1e-6 of the exact fraction, which
                // bounds the accuracy of the size-33 lookup check.
                std::snprintf(line, sizeof line, "%.6f %.6f %.6f", r / last, g / last, b / last);
                text += line + lineEnd;
            }
        }
    }
    return text;
}

// The size-2 identity table written with 0 and 1.
const std::string kIdentity2 = "LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";

// The parsed table is discarded; any exception other than ParseError propagates to the test.
std::optional<CubeLUT::ParseError> parseError(std::string_view text) {
    try {
        CubeLUT::parse(text);
    } catch (const CubeLUT::ParseError& error) {
        return error;
    }
    return std::nullopt;
}

// Every line holds the same grey; only the number of lines matters.
std::string samplesOfSize2(int count, const std::string& lineEnd = "\n") {
    std::string text;
    for (int i = 0; i < count; ++i) text += "0.5 0.5 0.5" + lineEnd;
    return text;
}

// --- Parsing -----------------------------------------------------------------

TEST(CubeLUTParse, ReadsHeadersCommentsAndSamples) {
    // The text mixes several forms: a hash inside quotes, a tab and a no-break space as
    // separators, a trailing space, a "+2" size and a final sample with no line end.
    const std::string text =
        "# made by hand\n"
        "TITLE \"Warm #2 look\"  # the hash inside quotes stays\n"
        "\n"
        "  DOMAIN_MIN\t0 0 -1\n"
        "DOMAIN_MAX 1\xC2\xA0" "2 1 \n"  // a no-break space separates too
        "LUT_3D_SIZE +2\n"
        "0 0 0\n1 0 0\n0 1 0\n1 1 0\n"
        "   # a comment between samples\n"
        "0 0 1\n1 0 1\n0 1 1\n1 1 1.5";
    const CubeLUT table = CubeLUT::parse(text);
    EXPECT_EQ(table.title, "Warm #2 look");
    EXPECT_EQ(table.size, 2);
    EXPECT_EQ(table.domainMin, (RGB{0, 0, -1}));
    EXPECT_EQ(table.domainMax, (RGB{1, 2, 1}));
    ASSERT_EQ(table.samples.size(), 8u);
    // Index 2 is r = 0, g = 1, b = 0 in red-fastest order.
    EXPECT_EQ(table.samples[2], (RGB{0, 1, 0}));
    EXPECT_EQ(table.samples[7], (RGB{1, 1, 1.5}));
}

TEST(CubeLUTParse, DefaultsAndTitleForms) {
    const CubeLUT plain = CubeLUT::parse(kIdentity2);
    EXPECT_EQ(plain.title, std::nullopt);
    EXPECT_EQ(plain.domainMin, (RGB{0, 0, 0}));
    EXPECT_EQ(plain.domainMax, (RGB{1, 1, 1}));

    // An empty quoted title gives an empty string, not an absent title.
    EXPECT_EQ(CubeLUT::parse("TITLE \"\"\n" + kIdentity2).title, "");
    // Whitespace outside the quotes is dropped; whitespace inside is kept.
    EXPECT_EQ(CubeLUT::parse("TITLE\t  \"  spaced  \"\t\n" + kIdentity2).title, "  spaced  ");
    // Bytes that are not UTF-8 are replaced, a NUL is kept.
    EXPECT_EQ(CubeLUT::parse("TITLE \"a\xFF" "b\0c\xC3\"\n"s + kIdentity2).title, "a\xEF\xBF\xBD" "b\0c\xEF\xBF\xBD"s);
}

TEST(CubeLUTParse, ReportsEachFaultAtItsLine) {
    struct Case {
        const char* name;
        std::string text;
        int64_t line;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"empty text", "", 1, "Missing LUT_3D_SIZE."},
        {"only comments", "# nothing\n\n", 1, "Missing LUT_3D_SIZE."},
        {"size 1", "LUT_3D_SIZE 1\n", 1, kSizeMessage},
        {"size 257", "\nLUT_3D_SIZE 257\n", 2, kSizeMessage},
        {"size 2.0", "LUT_3D_SIZE 2.0\n", 1, kSizeMessage},
        {"two sizes", "LUT_3D_SIZE 2 2\n", 1, kSizeMessage},
        {"no size value", "LUT_3D_SIZE\n", 1, kSizeMessage},
        {"negative size", "LUT_3D_SIZE -2\n", 1, kSizeMessage},
        {"huge size", "LUT_3D_SIZE 99999999999999999999999999\n", 1, kSizeMessage},
        {"sample before size", "0 0 0\nLUT_3D_SIZE 2\n", 1, kOneDMessage},
        {"1D size line", "TITLE \"x\"\nLUT_1D_SIZE 3\n", 2, kOneDMessage},
        {"keywords are case-sensitive", "lut_3d_size 2\n", 1, kOneDMessage},
        {"input range of a combined table", "LUT_3D_SIZE 2\nLUT_3D_INPUT_RANGE 0 1\n", 2, kTripleMessage},
        {"title after a sample", "LUT_3D_SIZE 2\n0 0 0\nTITLE \"late\"\n", 3, "Headers must precede sample data."},
        {"second DOMAIN_MIN", "DOMAIN_MIN 0 0 0\nLUT_3D_SIZE 2\nDOMAIN_MIN 0 0 0\n", 3, "Duplicate DOMAIN_MIN."},
        {"second size", "LUT_3D_SIZE 2\nLUT_3D_SIZE 2\n", 2, "Duplicate LUT_3D_SIZE."},
        {"second title", "TITLE \"a\"\nTITLE \"b\"\n", 2, "Duplicate TITLE."},
        {"title without closing quote", "TITLE \"open\n", 1, "TITLE must be quoted."},
        {"title with a quote inside", "TITLE \"a\"b\"\n", 1, "TITLE must be quoted."},
        {"title with text after the quote", "TITLE \"a\" b\n", 1, "TITLE must be quoted."},
        {"title unquoted", "TITLE plain\n", 1, "TITLE must be quoted."},
        {"title alone", "TITLE\n", 1, "TITLE must be quoted."},
        {"domain of two numbers", "DOMAIN_MAX 1 1\n", 1, kTripleMessage},
        {"two numbers", "LUT_3D_SIZE 2\n0 0\n", 2, kTripleMessage},
        {"four numbers", "LUT_3D_SIZE 2\n0 0 0 0\n", 2, kTripleMessage},
        {"not a number", "LUT_3D_SIZE 2\n0 nan 0\n", 2, kTripleMessage},
        {"infinite", "LUT_3D_SIZE 2\n0 0 -inf\n", 2, kTripleMessage},
        {"overflowing exponent", "LUT_3D_SIZE 2\n0 1e400 0\n", 2, kTripleMessage},
        {"decimal comma", "LUT_3D_SIZE 2\n0,5 0 0\n", 2, kTripleMessage},
        {"ninth sample of eight", kIdentity2 + "0 0 0\n", 10, "Too many samples."},
        {"seven samples, final line end", "LUT_3D_SIZE 2\n" + samplesOfSize2(7), 9, "Expected 8 samples, found 7."},
        {"seven samples, no final line end", "LUT_3D_SIZE 2\n" + samplesOfSize2(6) + "0 0 0", 8,
         "Expected 8 samples, found 7."},
        {"size 256 with one sample", "LUT_3D_SIZE 256\n0 0 0\n", 3, "Expected 16777216 samples, found 1."},
        {"flat green domain", "DOMAIN_MIN 0 0 0\nDOMAIN_MAX 1 0 1\n" + kIdentity2, 1, kDomainMessage},
        {"inverted domain", "DOMAIN_MAX 1 1 -1\n" + kIdentity2, 1, kDomainMessage},
        {"domain span too large", "DOMAIN_MIN -1e308 0 0\nDOMAIN_MAX 1e308 1 1\n" + kIdentity2, 1,
         kDomainMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<CubeLUT::ParseError> error = parseError(c.text);
        ASSERT_TRUE(error.has_value());
        // Both equality and the "CUBE line N: reason" text of what() are checked.
        EXPECT_EQ(*error, CubeLUT::ParseError(c.line, c.reason));
        EXPECT_EQ(error->what(), "CUBE line " + std::to_string(c.line) + ": " + c.reason);
    }
}

TEST(CubeLUTParse, LinesEndAtEveryNewlineCharacterWithCarriageReturnLineFeedAsOne) {
    struct Case {
        const char* name;
        std::string lineEnd;
    };
    // The last three line ends are the UTF-8 encodings of U+0085, U+2028 and U+2029.
    const Case cases[] = {
        {"line feed", "\n"},
        {"carriage return and line feed", "\r\n"},
        {"carriage return", "\r"},
        {"vertical tab", "\v"},
        {"form feed", "\f"},
        {"next line", "\xC2\x85"},
        {"line separator", "\xE2\x80\xA8"},
        {"paragraph separator", "\xE2\x80\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string& e = c.lineEnd;
        // An error on the third line is reported as line 3.
        EXPECT_EQ(parseError("LUT_3D_SIZE 2" + e + "0 0 0" + e + "0 zero 0" + e + "0 0 0" + e),
                  CubeLUT::ParseError(3, kTripleMessage));
        // The end-of-text count uses the same lines: 1 + 7 + the empty last piece.
        EXPECT_EQ(parseError("LUT_3D_SIZE 2" + e + samplesOfSize2(7, e)),
                  CubeLUT::ParseError(9, "Expected 8 samples, found 7."));
        // A full size-2 identity table parses to 8 samples with each kind of line end.
        EXPECT_EQ(CubeLUT::parse(identityText(2, e)).samples.size(), 8u);
    }
    // A line feed followed by a carriage return is two line ends.
    EXPECT_EQ(parseError("LUT_3D_SIZE 2\n\r0 zero 0\n"), CubeLUT::ParseError(3, kTripleMessage));
}

TEST(CubeLUTParse, SkipsALeadingByteOrderMarkOnly) {
    // A byte order mark at the very start is ignored.
    EXPECT_EQ(CubeLUT::parse("\xEF\xBB\xBF" + kIdentity2), CubeLUT::parse(kIdentity2));
    EXPECT_EQ(parseError("TITLE \"t\"\n\xEF\xBB\xBFLUT_3D_SIZE 2\n"), CubeLUT::ParseError(2, kOneDMessage));
}

// --- Numbers -----------------------------------------------------------------

TEST(CubeLUTNumbers, ReadsDecimalAndHexadecimalFormsWithoutTheLocale) {
    struct Case {
        const char* token;
        double value;
    };
    // Accepted forms include leading and trailing points, leading zeros, hexadecimal floats with a
    // p exponent, the smallest subnormal, the largest double, and underflow to a zero that keeps
    // its sign.
    const Case accepted[] = {
        {"0", 0.0},         {"-0", -0.0},       {"+0.5", 0.5},        {".75", 0.75},         {"1.", 1.0},
        {"1e-3", 0.001},    {"2.5E+2", 250.0},  {"007", 7.0},         {"0x1p-2", 0.25},      {"-0x1.8p0", -1.5},
        {"+0X.8", 0.5},     {"0xAp0", 10.0},    {"4.9e-324", 4.9e-324}, {"1e-999", 0.0},     {"-1e-999", -0.0},
        {"1e-99999999999999999999", 0.0},       {"0.000001e-320", 0.0}, {"1.7976931348623157e308", 1.7976931348623157e308},
        {"0x1p-1080", 0.0}, {"0x1p-000000000000000000005000", 0.0}, {"-0x1p+1", -2.0},
    };
    for (const Case& c : accepted) {
        SCOPED_TRACE(c.token);
        const std::optional<double> value = CubeText::readDouble(c.token);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, c.value);
        // The sign check is needed because -0.0 == 0.0 compares true.
        EXPECT_EQ(std::signbit(*value), std::signbit(c.value));
    }
    // Read as numbers but not finite: refused by the table.
    const double infinity = std::numeric_limits<double>::infinity();
    // Overflow yields infinity rather than a refusal; the parser then rejects it as not finite, as
    // the "overflowing exponent" case shows.
    for (const auto& [token, value] : std::vector<std::pair<std::string, double>>{
             {"inf", infinity},
             {"-Infinity", -infinity},
             {"1e400", infinity},
             {"-1e99999999999999999999", -infinity},
             {"1000000000000000000000000000000000e300", infinity},
             {"0x1p1024", infinity}}) {
        SCOPED_TRACE(token);
        EXPECT_EQ(CubeText::readDouble(token), value);
    }
    // value_or(0) makes a missing value fail the test, since isnan(0) is false.
    EXPECT_TRUE(std::isnan(CubeText::readDouble("nan").value_or(0)));
    EXPECT_TRUE(std::isnan(CubeText::readDouble("-NaN").value_or(0)));
    // A sign after the exponent's sign: the hexadecimal conversion alone would read "0x100p+-5" as 8.
    for (const char* token : {"", "+", "-", "++1", "+-1", "--1", "0x", "0x-1", "0x+1", "1,5", "1e", "1e+", "e5",
                              "0x1p", "1.2.3", "1_000", "0b1", " 1", "1 ", "\xD9\xA1", "0x100p+-5", "0x1p-+5",
                              "0x1p--5", "0x1p+", "0x1p5x", "1e+-5", "1e--5"}) {
        // The rejected tokens include surrounding spaces, an Arabic-Indic digit, digit separators,
        // a binary prefix and a dangling exponent.
        SCOPED_TRACE(token);
        EXPECT_EQ(CubeText::readDouble(token), std::nullopt);
    }
    // The token's length includes the NUL, so trailing bytes after the number are refused.
    EXPECT_EQ(CubeText::readDouble("1\0"s), std::nullopt);
    // Header values use the same reader, so hexadecimal and leading-point forms work there too.
    EXPECT_EQ(CubeLUT::parse("DOMAIN_MIN 0x1p-2 +.5 -0X1P1\n" + kIdentity2).domainMin, (RGB{0.25, 0.5, -2}));
}

// Plain decimals take a shortcut; it must round exactly like the general
// conversion, including significands near 2^53 and long fractions.
TEST(CubeLUTNumbers, PlainDecimalsRoundLikeTheGeneralConversion) {
    // A fixed seed makes the 20000 generated tokens the same on every run.
    std::mt19937_64 random(53);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> length(1, 24);
    // Around 2^53, doubles stop representing every integer, so rounding of the shortcut shows
    // there.
    std::uniform_int_distribution<uint64_t> nearLimit((uint64_t{1} << 53) - 1000, (uint64_t{1} << 53) + 1000);
    std::vector<std::string> tokens = {"9007199254740993", "9007199254740992.5", "0.1", "0.3", "1234567890123456789",
                                       "12345678901234567890", "0.0000000000000000000001", "0.00000000000000000000001"};
    for (int round = 0; round < 20000; ++round) {
        std::string token;
        // Every third round uses an integer near 2^53; the others use 1 to 24 random digits.
        if (round % 3 == 0) {
            token = std::to_string(nearLimit(random));
        } else {
            for (int i = length(random); i > 0; --i) token.push_back(static_cast<char>('0' + digit(random)));
        }
        // Three rounds in four insert a point at digit · size / 9, anywhere from the start to the
        // end: "5" becomes ".5" for digit 0 and "5." for digit 9.
        if (round % 4 != 0) {
            const size_t point = static_cast<size_t>(digit(random)) * token.size() / 9;
            token = token.substr(0, point) + '.' + token.substr(point);
        }
        tokens.push_back(token);
    }
    for (const std::string& token : tokens) {
        double expected = 0;
        // std::from_chars serves as the reference conversion; the negated token must give the
        // negated value.
        const auto result = std::from_chars(token.data(), token.data() + token.size(), expected);
        ASSERT_EQ(result.ec, std::errc()) << token;
        const std::optional<double> value = CubeText::readDouble(token);
        ASSERT_TRUE(value.has_value()) << token;
        EXPECT_EQ(*value, expected) << token;
        EXPECT_EQ(CubeText::readDouble("-" + token), -expected) << token;
    }
}

// --- Lookup ------------------------------------------------------------------

TEST(CubeLUTSample, InterpolatesTrilinearlyAndClampsToTheDomain) {
    const CubeLUT identity = CubeLUT::parse(kIdentity2);
    struct Case {
        RGB input;
        RGB output;
    };
    // The cases are an interior point, out-of-range inputs clamped per channel (-3 to 0, 7 to 1),
    // and the two extreme corners.
    const Case cases[] = {
        {{0.25, 0.5, 1}, {0.25, 0.5, 1}},
        {{-3, 7, 0.5}, {0, 1, 0.5}},
        {{1, 1, 1}, {1, 1, 1}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(identity.sample(c.input), c.output);

    // A table that is not linear: the blend follows the eight corners' weights.
    CubeLUT corners = identity;
    // At the centre each corner weighs 1/8. Corner (1,1,1) moves from (1,1,1) to (2,4,8), so red
    // becomes 0.5 − 0.125 + 2/8.
    corners.samples[7] = {2, 4, 8};
    EXPECT_EQ(corners.sample({0.5, 0.5, 0.5}), (RGB{0.5 - 0.125 + 0.25, 0.5 - 0.125 + 0.5, 0.5 - 0.125 + 1}));

    // A wider domain maps onto the same grid.
    const CubeLUT wide = CubeLUT::parse("DOMAIN_MIN -1 0 0\nDOMAIN_MAX 1 2 4\n" + kIdentity2);
    // Each channel is scaled by its own domain: red 0 in [-1,1] gives 0.5, green 1 in [0,2] gives
    // 0.5, and blue 1 in [0,4] gives 0.25.
    EXPECT_EQ(wide.sample({0, 1, 1}), (RGB{0.5, 0.5, 0.25}));

    // On a 33-point identity grid the interpolated lookup stays within 1e-6 of the input.
    const CubeLUT fine = CubeLUT::parse(identityText(33));
    const RGB lookedUp = fine.sample({0.3, 0.61, 0.999});
    EXPECT_NEAR(lookedUp.red, 0.3, 1e-6);
    EXPECT_NEAR(lookedUp.green, 0.61, 1e-6);
    EXPECT_NEAR(lookedUp.blue, 0.999, 1e-6);
}

TEST(CubeLUTSample, RefusesNonFiniteInput) {
    const CubeLUT identity = CubeLUT::parse(kIdentity2);
    const double infinity = std::numeric_limits<double>::infinity();
    for (const RGB& input : {RGB{infinity, 0, 0}, RGB{0, -infinity, 0}, RGB{0, 0, std::nan("")}}) {
        try {
            identity.sample(input);
            ADD_FAILURE() << "sampled";
        } catch (const CubeLUT::ParseError& error) {
            EXPECT_STREQ(error.what(), "CUBE line 0: Sample input must be finite.");
            EXPECT_EQ(error, CubeLUT::ParseError(0, "Sample input must be finite."));
        }
    }
}

TEST(CubeLUTSample, AHandBuiltTableNeverReadsOutOfBounds) {
    // Size 3 needs 27 samples but only 8 are present, so sampling throws instead of indexing past
    // the vector.
    CubeLUT incomplete{.size = 3, .samples = std::vector<RGB>(8)};
    EXPECT_THROW(incomplete.sample({0.5, 0.5, 0.5}), std::invalid_argument);
    // A flat domain cannot come out of parsing; it must still stay on the grid.
    CubeLUT flat = CubeLUT::parse(kIdentity2);
    // With domainMax equal to domainMin for red, the lookup must still land on grid index 0.
    flat.domainMax.red = 0;
    EXPECT_EQ(flat.sample({0.5, 0.5, 0.5}).red, 0.0);
}

// --- Real files --------------------------------------------------------------

std::filesystem::path cubeFolder() {
    // The folder comes from the build-time LUMENTA_SHARED_DATA_DIR macro.
    return std::filesystem::path(LUMENTA_SHARED_DATA_DIR) / "cube";
}

TEST(CubeLUTRealFiles, ReadsThe3DTablesAndRefusesTheOthers) {
    // The test is skipped rather than failed when the data files are absent.
    if (!std::filesystem::is_directory(cubeFolder())) GTEST_SKIP() << "no shared .cube files";

    const CubeLUT colourCorrect = CubeLUT::parse(test::readFileBytes(cubeFolder() / "Colour_Correct.cube"));
    EXPECT_EQ(colourCorrect.title, "Generated by Foundry::LUT");
    EXPECT_EQ(colourCorrect.size, 4);
    ASSERT_EQ(colourCorrect.samples.size(), 64u);
    // Index 1 is r = 1, g = 0, b = 0.
    EXPECT_EQ(colourCorrect.samples[1], (RGB{0.398947, -0.017706, -0.017706}));
    // An input at the domain maximum must give the last sample exactly, without interpolation
    // error.
    EXPECT_EQ(colourCorrect.sample({1, 1, 1}), colourCorrect.samples[63]);

    // Numbers written as ".75", no final line break.
    const CubeLUT small = CubeLUT::parse(test::readFileBytes(cubeFolder() / "ThreeDimensionalTable.cube"));
    EXPECT_EQ(small.size, 2);
    EXPECT_EQ(small.samples[2], (RGB{0, 0.75, 0}));
    EXPECT_EQ(small.sample({0.5, 0.5, 0}), (RGB{0.5, 0.375, 0}));

    struct Refused {
        const char* file;
        CubeLUT::ParseError error;
    };
    const Refused refused[] = {
        {"Demo_1D.cube", CubeLUT::ParseError(2, kOneDMessage)},
        {"Three_Dimensional_Table_With_Shaper.cube", CubeLUT::ParseError(6, kOneDMessage)},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(parseError(test::readFileBytes(cubeFolder() / r.file)), r.error);
    }
}

// --- Robustness (run under the sanitizers) -----------------------------------

// Parsing either gives a complete, consistent table or throws
// CubeLUT::ParseError at a line of the text; anything else escapes.
void expectSoundOutcome(std::string_view text) {
    // On success the table must satisfy size in 2..256 and size³ samples, and sampling outside the
    // domain must give a finite value.
    try {
        const CubeLUT table = CubeLUT::parse(text);
        ASSERT_GE(table.size, 2);
        ASSERT_LE(table.size, 256);
        ASSERT_EQ(table.samples.size(), static_cast<size_t>(table.size * table.size * table.size));
        EXPECT_TRUE(std::isfinite(table.sample({0.5, -1, 2}).red));
    } catch (const CubeLUT::ParseError& error) {
        // A text of n bytes has at most n + 1 lines, which bounds any line number reported.
        EXPECT_GE(error.line(), 1);
        EXPECT_LE(static_cast<size_t>(error.line()), text.size() + 1);
    }
}

TEST(CubeLUTRobustness, EveryPrefixOfRealAndGeneratedTables) {
    std::vector<std::string> texts = {identityText(3, "\r\n"), "TITLE \"t\xE2\x80\xA8x\"\n" + kIdentity2};
    if (std::filesystem::is_directory(cubeFolder())) {
        for (const auto& entry : std::filesystem::directory_iterator(cubeFolder())) {
            texts.push_back(test::readFileBytes(entry.path()));
        }
    }
    for (const std::string& text : texts) {
        // Every prefix is parsed, from empty to whole, so cuts fall inside numbers, multi-byte
        // characters and CR LF pairs.
        for (size_t length = 0; length <= text.size(); ++length) expectSoundOutcome(std::string_view(text).substr(0, length));
    }
}

TEST(CubeLUTRobustness, AbsurdSizesExponentsNulsAndBrokenUTF8) {
    // The inputs include size 256 with no samples, sizes past 64-bit range, exponents with
    // thousands of digits, a 100000-digit fraction, NULs, truncated UTF-8 and very long lines.
    const std::vector<std::string> texts = {
        "LUT_3D_SIZE 256\n",
        "LUT_3D_SIZE 256\n" + std::string(1000, '\n'),
        "LUT_3D_SIZE 18446744073709551617\n",
        "LUT_3D_SIZE -9223372036854775808\n",
        "LUT_3D_SIZE 2\n" + std::string(8, 'x') + " 1e" + std::string(5000, '9') + " 0\n",
        "LUT_3D_SIZE 2\n0 0x1p" + std::string(3000, '9') + " 0\n",
        "LUT_3D_SIZE 2\n0x1p+-" + std::string(3000, '0') + "5000 0 0\n",
        "LUT_3D_SIZE 2\n0." + std::string(100000, '0') + "1 0 0\n",
        "LUT_3D_SIZE\0 2\n"s,
        "LUT_3D_SIZE 2\n0 \0 0\n"s,
        "\0\0\0"s,
        "TITLE \"\xF0\x9F\x98\"\n",
        "LUT_3D_SIZE 2\n0 0 0\xE2\x80",
        "LUT_3D_SIZE 2\n0 0 0\xC2",
        "\xE2\x80\xA8\xE2\x80\xA9\xC2\x85\r\r\n",
        "\xFF\xFE\xFD LUT_3D_SIZE 2\n",
        "TITLE \"" + std::string(100000, 'a') + "\"\n" + kIdentity2,
        std::string(100000, '#'),
        std::string(100000, '"') + "#",
        std::string(50000, ' ') + "\xC2\xA0",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        expectSoundOutcome(text);
    }
    // A NUL between numbers is not a separator, so the middle token is not a number.
    EXPECT_EQ(parseError("LUT_3D_SIZE 2\n0 \0 0\n"s), CubeLUT::ParseError(2, kTripleMessage));
    EXPECT_EQ(parseError("LUT_3D_SIZE 256\n" + std::string(1000, '\n')),
              CubeLUT::ParseError(1002, "Expected 16777216 samples, found 0."));
}

TEST(CubeLUTRobustness, RandomTextsFromCubeLikePieces) {
    const std::vector<std::string> pieces = {
        "LUT_3D_SIZE", "TITLE",   "DOMAIN_MIN", "DOMAIN_MAX", "LUT_1D_SIZE", " ",      "\t",     "\n",
        "\r",          "\r\n",    "#",          "\"",         "2",           "3",      "0",      "1",
        "0.5",         "-",       "+",          "e",          "e-999",       "0x",     "p3",     "inf",
        "nan",         "\0"s,     "\xC2\xA0",   "\xC2\x85",   "\xE2\x80\xA8", "\xE2\x80", "\xC2", "\xFF",
        "\xEF\xBB\xBF", "1 0 0\n", "0 1 0\n",   "0 0 1\n",
    };
    // Fixed seeds keep the random texts the same on every run.
    std::mt19937 random(7);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> count(0, 60);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 3000; ++round) {
        // Half the rounds start with a valid header so the random pieces reach sample parsing.
        std::string text = round % 2 == 0 ? "LUT_3D_SIZE 2\n" : "";
        for (int i = count(random); i > 0; --i) text += pieces[pick(random)];
        expectSoundOutcome(text);
        // The same text with a few bytes replaced at random.
        for (int i = 0; i < 3 && !text.empty(); ++i) {
            // Positions and new values are random, so the replaced byte may be a NUL or break a
            // UTF-8 sequence.
            text[static_cast<size_t>(byte(random)) % text.size()] = static_cast<char>(byte(random));
        }
        expectSoundOutcome(text);
    }
}

}  // namespace
}  // namespace lumenta
