/*
 * Checks DisplayMode's value logic. matches compares two modes by size, rate, depth and refresh
 * capabilities but ignores ids, and resolve uses it to find a stored mode in a list of available
 * ones. title and refreshTitle build user-facing labels, shortRefreshLabels builds compact labels
 * keyed by mode id, and formatRefreshRate rounds rates for display. transposed and turned swap the
 * dimensions for rotated screens. Most tests are case tables run in a loop, with each case's name
 * streamed into any failure.
 */
#include "DisplayCore/Model/DisplayMode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumenta {
namespace {

// Sets the pixel size equal to the point size and leaves depth, variable refresh and minimum rate
// unset, so each case differs only in what it changes afterwards.
DisplayMode mode(int64_t w, int64_t h, double rate, std::string id = "m") {
    return DisplayMode{.id = std::move(id), .width = w, .height = h, .pixelWidth = w, .pixelHeight = h,
                       .refreshRate = rate};
}

TEST(DisplayMode, MatchesIgnoresIdsAndToleratesTinyRateDifferences) {
    struct Case {
        const char* name;
        DisplayMode a, b;
        bool expected;
    };
    DisplayMode bits10 = mode(1920, 1080, 60);
    bits10.bitsPerComponent = 10;
    DisplayMode bits8 = bits10;
    bits8.bitsPerComponent = 8;
    DisplayMode vrr = mode(1920, 1080, 60);
    vrr.isVariableRefresh = true;
    DisplayMode fixed = mode(1920, 1080, 60);
    fixed.isVariableRefresh = false;
    DisplayMode min48 = vrr;
    min48.minimumRefreshRate = 48;
    DisplayMode min40 = vrr;
    min40.minimumRefreshRate = 40;
    DisplayMode hidpi = mode(1920, 1080, 60);
    hidpi.pixelWidth = 3840;
    // The rate tolerance lies between 0.005 and 0.02: 59.995 matches 60, but 60.02 and 59.94 do
    // not. NaN rates never match, not even each other. An unset bit depth or minimum rate matches
    // any value, but two set values must be equal.
    const Case cases[] = {
        {"ids differ", mode(1920, 1080, 60, "a"), mode(1920, 1080, 60, "b"), true},
        {"60 vs 59.995", mode(1920, 1080, 60), mode(1920, 1080, 59.995), true},
        {"60 vs 59.94", mode(1920, 1080, 60), mode(1920, 1080, 59.94), false},
        {"0.02 apart", mode(1920, 1080, 60), mode(1920, 1080, 60.02), false},
        {"NaN rate", mode(1920, 1080, std::numeric_limits<double>::quiet_NaN()),
         mode(1920, 1080, std::numeric_limits<double>::quiet_NaN()), false},
        {"absent depth vs 10 bits", mode(1920, 1080, 60), bits10, true},
        {"8 vs 10 bits", bits8, bits10, false},
        {"variable vs fixed", vrr, fixed, false},
        {"minimum vs none", min48, vrr, true},
        {"minimums differ", min48, min40, false},
        {"pixel size differs", hidpi, mode(1920, 1080, 60), false},
    };
    // Every case is checked in both orders, since matches has to give the same answer either way.
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.matches(c.b), c.expected) << c.name;
        EXPECT_EQ(c.b.matches(c.a), c.expected) << c.name << " (reversed)";
    }
}

// resolve first looks for an entry with the stored id that also matches, then for any matching
// entry, then for one that matches after width and height are swapped. It returns an empty
// optional when none fits.
TEST(DisplayMode, ResolvePrefersSameIdThenAnyMatchThenTransposed) {
    const DisplayMode stored = mode(1920, 1080, 60, "stored");
    // An entry with the stored id that does not match is passed over.
    const std::vector<DisplayMode> withWrongId = {mode(1280, 720, 60, "stored"), mode(1920, 1080, 60, "other")};
    EXPECT_EQ(DisplayMode::resolve(stored, withWrongId)->id, "other");
    const std::vector<DisplayMode> withSameId = {mode(1920, 1080, 60, "first"), mode(1920, 1080, 60, "stored")};
    EXPECT_EQ(DisplayMode::resolve(stored, withSameId)->id, "stored");
    // 1080 × 1920 matches the stored 1920 × 1080 only after transposing, which is the last
    // fallback.
    const std::vector<DisplayMode> portrait = {mode(1080, 1920, 60, "portrait")};
    EXPECT_EQ(DisplayMode::resolve(stored, portrait)->id, "portrait");
    EXPECT_FALSE(DisplayMode::resolve(stored, {mode(1280, 720, 60)}).has_value());
}

// title joins the size, a HiDPI marker, the refresh label and any set bit depth with middle dots;
// refreshTitle gives the refresh part alone. The marker appears only for the mode whose pixel size
// is larger than its point size.
TEST(DisplayMode, TitlesAndRefreshLabels) {
    DisplayMode proMotion{.id = "p", .width = 1512, .height = 982, .pixelWidth = 3024, .pixelHeight = 1964,
                          .refreshRate = 120};
    proMotion.isProMotion = true;
    proMotion.isVariableRefresh = true;
    DisplayMode vrr = mode(2560, 1440, 120, "v");
    vrr.isVariableRefresh = true;
    vrr.minimumRefreshRate = 48;
    DisplayMode vrrNoMin = mode(2560, 1440, 120, "w");
    vrrNoMin.isVariableRefresh = true;
    DisplayMode deep = mode(3840, 2160, 59.94, "d");
    deep.bitsPerComponent = 10;

    struct Case {
        DisplayMode mode;
        const char* title;
        const char* refresh;
    };
    // A rate of 0 reads as "Default rate". Variable refresh shows a minimum–maximum range when a
    // minimum is set and "Up to" the maximum when it is not. 47.952 is rounded to two decimals.
    const Case cases[] = {
        {proMotion, "1512 × 982 · HiDPI · ProMotion (up to 120 Hz)", "ProMotion (up to 120 Hz)"},
        {vrr, "2560 × 1440 · 48–120 Hz VRR", "48–120 Hz VRR"},
        {vrrNoMin, "2560 × 1440 · Up to 120 Hz VRR", "Up to 120 Hz VRR"},
        {mode(1024, 768, 0), "1024 × 768 · Default rate", "Default rate"},
        {mode(1024, 768, 47.952), "1024 × 768 · 47.95 Hz", "47.95 Hz"},
        {deep, "3840 × 2160 · 59.94 Hz · 10-bit", "59.94 Hz"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.mode.title(), c.title);
        EXPECT_EQ(c.mode.refreshTitle(), c.refresh);
    }
    // The optional argument replaces the decimal separator, so 59.94 is printed with a comma.
    EXPECT_EQ(deep.refreshTitle(","), "59,94 Hz");

    // The map is keyed by mode id, and its labels are shorter than refreshTitle: the isProMotion
    // mode gets one word, "Up to" is dropped, and a zero rate becomes "Default".
    const auto labels = DisplayMode::shortRefreshLabels({proMotion, vrr, vrrNoMin, mode(1024, 768, 0, "z")});
    EXPECT_EQ(labels.at("p"), "ProMotion");
    EXPECT_EQ(labels.at("v"), "48–120 Hz VRR");
    EXPECT_EQ(labels.at("w"), "120 Hz VRR");
    EXPECT_EQ(labels.at("z"), "Default");
}

// A short label shows the bit depth only when the list holds two different set depths, and an
// unset depth does not count as a third one. title shows a set depth whatever other modes exist.
TEST(DisplayMode, ShortLabelsShowBitDepthsOnlyWhenTheyDiffer) {
    DisplayMode ten = mode(1920, 1080, 60, "ten");
    ten.bitsPerComponent = 10;
    DisplayMode eight = mode(1920, 1080, 60, "eight");
    eight.bitsPerComponent = 8;
    DisplayMode none = mode(1920, 1080, 60, "none");
    const auto mixed = DisplayMode::shortRefreshLabels({ten, eight, none});
    EXPECT_EQ(mixed.at("ten"), "60 Hz · 10-bit");
    EXPECT_EQ(mixed.at("none"), "60 Hz");
    const auto same = DisplayMode::shortRefreshLabels({eight, none});
    EXPECT_EQ(same.at("eight"), "60 Hz");
    EXPECT_EQ(eight.title(), "1920 × 1080 · 60 Hz · 8-bit");
    // The first mode with a repeated id gives the label.
    const auto repeated = DisplayMode::shortRefreshLabels({mode(1, 1, 60, "x"), mode(1, 1, 75, "x")});
    EXPECT_EQ(repeated.at("x"), "60 Hz");
}

// Rates are rounded to at most two decimals and trailing zeros are dropped, so 59.996 gives 60 and
// 0.5 stays 0.5. A tiny negative value prints as 0, and infinity prints as the infinity sign. For
// 0.995 the tie lies between 99 and 100 hundredths, and the even 100 wins, so it prints as 1.
TEST(DisplayMode, RateFormatting) {
    struct Case {
        double rate;
        const char* text;
    };
    const Case cases[] = {{60, "60"},         {59.94, "59.94"}, {47.952, "47.95"}, {59.996, "60"},
                          {0.5, "0.5"},       {144.001, "144"}, {1e6, "1000000"}, {-0.001, "0"},
                          {std::numeric_limits<double>::infinity(), "∞"},
                          // Rounded as the decimal the user would read, ties to even.
                          {59.125, "59.12"},  {47.955, "47.96"},  {0.995, "1"},      {9.999, "10"}};
    for (const auto& c : cases) EXPECT_EQ(formatRefreshRate(c.rate), c.text) << c.rate;
    // The second argument is the decimal separator: 23.976 rounds to 23.98 and is printed with the
    // separator given.
    EXPECT_EQ(formatRefreshRate(23.976, "٫"), "23٫98");
}

// Both point and pixel dimensions are swapped, while the id, rate and bit depth are kept.
TEST(DisplayMode, TransposedSwapsSizesOnly) {
    DisplayMode m{.id = "k", .width = 1, .height = 2, .pixelWidth = 3, .pixelHeight = 4, .refreshRate = 5};
    m.bitsPerComponent = 8;
    const DisplayMode t = m.transposed();
    EXPECT_EQ(t, (DisplayMode{.id = "k", .width = 2, .height = 1, .pixelWidth = 4, .pixelHeight = 3,
                              .refreshRate = 5, .bitsPerComponent = 8}));
}

// turned transposes only for an odd number of quarter turns between the two angles, so 0 → 180 and
// 90 → 270 leave the mode as it is. A turn of 89.8 degrees still counts as a quarter turn, while a
// NaN or infinite angle leaves the mode unchanged.
TEST(DisplayMode, TurnedTransposesOnAQuarterTurnOnly) {
    const DisplayMode m{.id = "k", .width = 1, .height = 2, .pixelWidth = 3, .pixelHeight = 4, .refreshRate = 5};
    struct Case {
        double from;
        double to;
        bool transposed;
    };
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {{0, 0, false},   {0, 90, true},    {0, 180, false},  {0, 270, true},
                          {90, 0, true},   {90, 270, false}, {270, 180, true}, {180, 90, true},
                          {0, 89.8, true}, {nan, 90, false}, {0, infinity, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(m.turned(c.from, c.to), c.transposed ? m.transposed() : m) << c.from << " → " << c.to;
    }
}

}  // namespace
}  // namespace lumenta
