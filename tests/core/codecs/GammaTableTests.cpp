/*
 * Tests for GammaTable, which holds one vector of float entries per colour channel (red, green,
 * blue). linear is a 256-entry ramp from 0 to 1 in every channel, and peak takes the largest entry
 * across the channels. issue checks three candidate channels against ordered rules, and baseline
 * keeps them when they pass or falls back to linear. dimmed scales a table down to a brightness
 * level, optionally lifting the darker steps, and matches compares two tables entry by entry
 * within a tolerance. Most tests are table-driven, streaming each case's name into the failure
 * message.
 */
#include "DisplayCore/Codecs/GammaTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace lumenta {
namespace {

// Shared non-finite inputs. NaN compares unequal even to itself, which the exact-equality test at
// the end depends on.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Returns its own vector, so a case can spoil one entry without touching the shared linear table.
std::vector<float> ramp() { return GammaTable::linear().red; }

std::vector<float> filled(size_t count, float value) { return std::vector<float>(count, value); }

// Puts the same channel into red, green and blue, for cases where only one channel's behaviour
// matters.
GammaTable uniform(std::vector<float> channel) { return {.red = channel, .green = channel, .blue = channel}; }

// ---- linear and peak ----

TEST(GammaTableLinear, IsTheIdentityRampInEveryChannel) {
    const GammaTable& table = GammaTable::linear();
    ASSERT_EQ(table.red.size(), 256u);
    EXPECT_EQ(table.red.front(), 0.0f);
    // Entry i is i / 255, so entry 51 is 51 / 255 = 0.2, and the ends are exactly 0 and 1.
    EXPECT_EQ(table.red[51], 51.0f / 255.0f);
    EXPECT_EQ(table.red.back(), 1.0f);
    EXPECT_EQ(table.green, table.red);
    EXPECT_EQ(table.blue, table.red);
    EXPECT_EQ(table.peak(), 1.0f);
    // The identity ramp passes every rule that issue checks, so falling back to it yields a sound
    // table.
    EXPECT_FALSE(GammaTable::issue(table.red, table.green, table.blue).has_value());
}

TEST(GammaTablePeak, TakesTheLargestChannelMaximum) {
    struct Case {
        std::string name;
        GammaTable table;
        float peak;
    };
    // An empty channel counts as a peak of 0 rather than being skipped, so red -1 with blue -2
    // gives 0, while three all-negative channels give -1. NaN entries are passed over, and an
    // infinite entry becomes the peak.
    const Case cases[] = {
        {.name = "three empty channels", .table = {}, .peak = 0.0f},
        {.name = "all negative", .table = uniform(filled(4, -1.0f)), .peak = -1.0f},
        {.name = "an empty channel counts as 0", .table = {.red = {-1.0f}, .green = {}, .blue = {-2.0f}}, .peak = 0.0f},
        {.name = "largest in blue", .table = {.red = {0.2f}, .green = {0.5f, 0.1f}, .blue = {0.9f, 1.2f}}, .peak = 1.2f},
        {.name = "NaN is skipped", .table = {.red = {kNaN, 0.3f}, .green = {0.1f}, .blue = {kNaN}}, .peak = 0.3f},
        {.name = "infinity wins", .table = {.red = {0.5f}, .green = {kInf}, .blue = {1.0f}}, .peak = kInf},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.table.peak(), c.peak) << c.name;
    }
}

// ---- issue and baseline ----

TEST(GammaTableIssue, FirstFailingRuleDecides) {
    // Each vector is the ramp with one entry spoiled. atLimit sits exactly at 1.01, which the
    // cases show is still allowed, while 1.02 fails.
    std::vector<float> nanEntry = ramp();
    nanEntry[10] = kNaN;
    std::vector<float> infEntry = ramp();
    infEntry[200] = -kInf;
    std::vector<float> over = ramp();
    over[128] = 1.02f;
    std::vector<float> atLimit = ramp();
    atLimit[128] = 1.01f;

    struct Case {
        std::string name;
        std::vector<float> red, green, blue;
        std::optional<GammaTable::Issue> issue;
    };
    // Rules run in order, and the first failure is reported: every channel has exactly 256
    // entries, then every entry is finite, then the table is not all zero or below, then the peak
    // is not too high. So a 255-entry NaN channel reports wrongSize, and all-zero channels holding
    // a NaN report nonFinite.
    const Case cases[] = {
        {"255 good entries", filled(255, 0.5f), filled(255, 0.5f), filled(255, 0.5f), GammaTable::Issue::wrongSize},
        {"one short channel", ramp(), ramp(), filled(255, 0.5f), GammaTable::Issue::wrongSize},
        {"one long channel", ramp(), filled(257, 0.5f), ramp(), GammaTable::Issue::wrongSize},
        {"empty channels", {}, {}, {}, GammaTable::Issue::wrongSize},
        {"size beats NaN", filled(255, kNaN), ramp(), ramp(), GammaTable::Issue::wrongSize},
        {"NaN in green", ramp(), nanEntry, ramp(), GammaTable::Issue::nonFinite},
        {"negative infinity in blue", ramp(), ramp(), infEntry, GammaTable::Issue::nonFinite},
        {"non-finite beats black", filled(256, 0.0f), filled(256, 0.0f), nanEntry, GammaTable::Issue::nonFinite},
        {"all zero", filled(256, 0.0f), filled(256, 0.0f), filled(256, 0.0f), GammaTable::Issue::allBlack},
        {"all negative", filled(256, -0.5f), filled(256, -0.1f), filled(256, -1.0f), GammaTable::Issue::allBlack},
        {"one entry 1.02", ramp(), over, ramp(), GammaTable::Issue::excessivePeak},
        {"one entry 1.01 exactly", ramp(), ramp(), atLimit, std::nullopt},
        {"one lit channel is enough", filled(256, 0.0f), filled(256, 0.0f), ramp(), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GammaTable::issue(c.red, c.green, c.blue), c.issue) << c.name;
    }
}

// A table that passes issue comes back unchanged with its channels kept apart (soft, ramp, soft).
// A NaN, a short channel, all black or a 1.2 entry each yield linear instead.
TEST(GammaTableBaseline, KeepsASoundTableAndReplacesAnyOtherWithLinear) {
    const std::vector<float> soft = filled(256, 0.7f);
    EXPECT_EQ(GammaTable::baseline(soft, ramp(), soft), (GammaTable{.red = soft, .green = ramp(), .blue = soft}));

    std::vector<float> nanEntry = ramp();
    nanEntry[0] = kNaN;
    EXPECT_EQ(GammaTable::baseline(ramp(), nanEntry, ramp()), GammaTable::linear());
    EXPECT_EQ(GammaTable::baseline(filled(255, 0.5f), ramp(), ramp()), GammaTable::linear());
    EXPECT_EQ(GammaTable::baseline(filled(256, 0.0f), filled(256, 0.0f), filled(256, 0.0f)), GammaTable::linear());
    EXPECT_EQ(GammaTable::baseline(filled(256, 1.2f), ramp(), ramp()), GammaTable::linear());
}

// ---- dimmed ----

TEST(GammaTableDimmed, UnusableOrFullLevelsReturnTheInput) {
    // A level of 1 or more, or any non-finite level including NaN, returns the input untouched,
    // here with assist 0.3.
    const GammaTable input = uniform({0.0f, 0.25f, 0.8f});
    for (double level : {1.0, 1.5, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(GammaTable::dimmed(input, level, 0.3), input) << level;
    }
}

TEST(GammaTableDimmed, LevelsAtOrBelowTheFloorUseTheFloor) {
    // 0.05 is the floor: 0.01, 0 and -3 all give the same table as 0.05, and the ramp's top entry
    // of 1.0 becomes 0.05.
    const GammaTable atFloor = GammaTable::dimmed(GammaTable::linear(), 0.05, 0.3);
    for (double level : {0.01, 0.0, -3.0}) {
        EXPECT_EQ(GammaTable::dimmed(GammaTable::linear(), level, 0.3), atFloor) << level;
    }
    EXPECT_EQ(atFloor.red.back(), 0.05f);
}

TEST(GammaTableDimmed, WithoutAssistScalesTheStraightRamp) {
    // With assist 0 each entry is only multiplied by the level: entry i becomes (i / 255) × 0.5 =
    // i / 510, so 255 gives 0.5.
    const GammaTable result = GammaTable::dimmed(GammaTable::linear(), 0.5, 0);
    ASSERT_EQ(result.red.size(), 256u);
    for (size_t i = 0; i < 256; ++i) {
        EXPECT_FLOAT_EQ(result.red[i], static_cast<float>(i) / 510.0f) << i;
    }
    EXPECT_EQ(result.green, result.red);
    EXPECT_EQ(result.blue, result.red);
}

TEST(GammaTableDimmed, AssistLiftsTheDarkerStepsAndKeepsTheEnds) {
    // With assist, every entry strictly between the ends rises above the straight i / 510 line,
    // while 0 stays 0 and the top entry lands exactly on the level.
    const GammaTable result = GammaTable::dimmed(GammaTable::linear(), 0.5, 0.3);
    ASSERT_EQ(result.red.size(), 256u);
    EXPECT_EQ(result.red.front(), 0.0f);
    EXPECT_EQ(result.red.back(), 0.5f);
    for (size_t i = 1; i < 255; ++i) {
        EXPECT_GT(result.red[i], static_cast<float>(i) / 510.0f) << i;
    }
    // Exponent 1 / 1.15 at level 0.5 with assist 0.3.
    EXPECT_NEAR(result.red[128], 0.5f * std::pow(128.0f / 255.0f, 1.0f / 1.15f), 1e-6f);
}

TEST(GammaTableDimmed, LiftIsRelativeToEachChannelsOwnPeak) {
    const GammaTable input{.red = {0.0f, 0.2f, 0.4f}, .green = {0.5f, 0.5f}, .blue = {}};
    const GammaTable result = GammaTable::dimmed(input, 0.5, 0.3);
    EXPECT_EQ(result.red.back(), 0.2f);  // the channel's peak is only scaled
    // Red's own peak is 0.4, so its middle entry 0.2 is lifted as 0.4 × (0.2 / 0.4)^(1/1.15) and
    // then halved. Green's flat 0.5 is its own peak at every entry, so it only halves to 0.25, and
    // the empty blue channel stays empty.
    EXPECT_NEAR(result.red[1], 0.5f * 0.4f * std::pow(0.5f, 1.0f / 1.15f), 1e-6f);
    EXPECT_EQ(result.green, (std::vector<float>{0.25f, 0.25f}));
    EXPECT_TRUE(result.blue.empty());
}

TEST(GammaTableDimmed, AssistOutsideItsRangeIsClampedOrIgnored) {
    const GammaTable& table = GammaTable::linear();
    // Negative and non-finite assists act like 0. Assist 10 gives the same table as 4 while 3
    // differs, so large assists are capped somewhere above 3 and no higher than 4.
    const GammaTable none = GammaTable::dimmed(table, 0.5, 0);
    for (double assist : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(GammaTable::dimmed(table, 0.5, assist), none) << assist;
    }
    EXPECT_EQ(GammaTable::dimmed(table, 0.5, 10), GammaTable::dimmed(table, 0.5, 4));
    EXPECT_NE(GammaTable::dimmed(table, 0.5, 4), GammaTable::dimmed(table, 0.5, 3));
}

TEST(GammaTableDimmed, NegativeEntriesBecomeZeroAndResultsAreCappedAtOne) {
    for (double assist : {0.0, 0.3}) {
        // In both the straight and the lifted path a negative entry, even negative infinity,
        // becomes 0, and 4.0 × 0.5 = 2 is capped at 1.
        const GammaTable result = GammaTable::dimmed(uniform({-0.5f, -kInf, 4.0f, 0.0f}), 0.5, assist);
        EXPECT_EQ(result.red, (std::vector<float>{0.0f, 0.0f, 1.0f, 0.0f})) << assist;
    }
}

TEST(GammaTableDimmed, NotANumberStaysNotANumberAndIsRejectedAfterwards) {
    // Unlike a negative entry, NaN is not turned into 0. It passes through dimmed, the rest of the
    // channel still scales (1.0 to 0.5), and issue then reports nonFinite on the result.
    std::vector<float> channel = ramp();
    channel[7] = kNaN;
    for (double assist : {0.0, 0.3}) {
        const GammaTable result = GammaTable::dimmed(uniform(channel), 0.5, assist);
        EXPECT_TRUE(std::isnan(result.red[7])) << assist;
        EXPECT_EQ(result.red.back(), 0.5f) << assist;
        EXPECT_EQ(GammaTable::issue(result.red, result.green, result.blue), GammaTable::Issue::nonFinite);
    }
}

// ---- matches ----

TEST(GammaTableMatches, ComparesEveryEntryWithinAnInclusiveTolerance) {
    // Tables match when every channel has the same length and each pair of entries differs by at
    // most the tolerance. Each case is checked both ways round, so the result must not depend on
    // which table is the receiver.
    const GammaTable base = uniform({0.0f, 0.5f, 1.0f});
    const float tol = GammaTable::tolerance;
    // The smallest float above tol: a difference of exactly tol matches, and this one step more
    // does not.
    const float justOver = std::nextafter(tol, 1.0f);

    struct Case {
        std::string name;
        GammaTable other;
        bool matches;
    };
    const Case cases[] = {
        {"identical", base, true},
        {"difference equals tolerance", {.red = {tol, 0.5f, 1.0f}, .green = base.green, .blue = base.blue}, true},
        {"difference just over", {.red = base.red, .green = base.green, .blue = {justOver, 0.5f, 1.0f}}, false},
        {"green shorter", {.red = base.red, .green = {0.0f, 0.5f}, .blue = base.blue}, false},
        {"blue longer", {.red = base.red, .green = base.green, .blue = {0.0f, 0.5f, 1.0f, 1.0f}}, false},
        {"NaN entry", {.red = base.red, .green = {0.0f, kNaN, 1.0f}, .blue = base.blue}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base.matches(c.other, tol), c.matches) << c.name;
        EXPECT_EQ(c.other.matches(base, tol), c.matches) << c.name << " (reversed)";
    }
}

TEST(GammaTableMatches, RejectsNonFiniteEntriesAndNaNTolerance) {
    // An infinite or NaN entry fails even against the same table and even with an infinite
    // tolerance. A NaN tolerance fails everything, and two tables of empty channels match at
    // tolerance 0.
    const GammaTable infinite = uniform({kInf, 0.5f});
    EXPECT_FALSE(infinite.matches(infinite, 1.0f));
    EXPECT_FALSE(infinite.matches(infinite, kInf));
    const GammaTable nan = uniform({kNaN});
    EXPECT_FALSE(nan.matches(nan, kInf));
    EXPECT_FALSE(GammaTable::linear().matches(GammaTable::linear(), kNaN));
    EXPECT_TRUE(GammaTable{}.matches(GammaTable{}, 0.0f));
}

TEST(GammaTableEquality, ComparesExactEntriesAndLengths) {
    // Equality is exact: lengths must agree, a one-step float change differs, and NaN entries
    // never compare equal, so a table holding NaN is unequal to itself.
    EXPECT_EQ(uniform({0.5f}), uniform({0.5f}));
    EXPECT_NE(uniform({0.5f}), uniform({0.5f, 0.5f}));
    EXPECT_NE(uniform({0.5f}), uniform({std::nextafter(0.5f, 1.0f)}));
    EXPECT_NE(uniform({kNaN}), uniform({kNaN}));
}

}  // namespace
}  // namespace lumenta
