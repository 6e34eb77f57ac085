/*
 * Checks how ResolutionGroup::groups splits display modes into groups of equal logical and pixel
 * size, and how each group orders, names and picks its modes. Groups come out widest first, then
 * tallest, then by pixel size. Within a group, modes run from the fastest rate down, then fixed
 * refresh before variable, then more bits per component first, and full ties keep their input
 * order. preferredMode is checked against a current mode that is missing, at another rate or with
 * other refresh flags, and contains is checked against ids alone.
 */
#include "DisplayCore/Scaling/ResolutionGroup.h"

#include <gtest/gtest.h>

#include <limits>

namespace lumenta {
namespace {

// Sets only the id, sizes and rate, so the refresh flags and colour depth keep DisplayMode's
// defaults.
DisplayMode mode(std::string id, int64_t width, int64_t height, int64_t pixelWidth, int64_t pixelHeight,
                 double rate) {
    return DisplayMode{.id = std::move(id), .width = width, .height = height, .pixelWidth = pixelWidth,
                       .pixelHeight = pixelHeight, .refreshRate = rate};
}

std::vector<std::string> ids(const std::vector<DisplayMode>& modes) {
    std::vector<std::string> result;
    for (const auto& m : modes) result.push_back(m.id);
    return result;
}

TEST(ResolutionGroup, OrdersModesByRateThenFixedRefreshThenDepth) {
    DisplayMode deep = mode("60-10bit", 1920, 1080, 3840, 2160, 60);
    deep.bitsPerComponent = 10;
    // The 12-bit variable mode still sorts after every fixed 60 Hz mode, because refresh kind is
    // compared before depth.
    DisplayMode variable = mode("60-vrr-12bit", 1920, 1080, 3840, 2160, 60);
    variable.isVariableRefresh = true;
    variable.bitsPerComponent = 12;
    // Setting isVariableRefresh to false sorts the same as leaving it unset, so this mode ties
    // with "60" and "60-again".
    DisplayMode fixedFalse = mode("60-fixed", 1920, 1080, 3840, 2160, 60);
    fixedFalse.isVariableRefresh = false;

    const auto groups = ResolutionGroup::groups({variable, mode("60", 1920, 1080, 3840, 2160, 60),
                                                 mode("120", 1920, 1080, 3840, 2160, 120), deep, fixedFalse,
                                                 mode("60-again", 1920, 1080, 3840, 2160, 60.0)});
    ASSERT_EQ(groups.size(), 1u);
    // Equal in all three keys ("60", "60-fixed", "60-again"): input order.
    EXPECT_EQ(ids(groups[0].modes()),
              (std::vector<std::string>{"120", "60-10bit", "60", "60-fixed", "60-again", "60-vrr-12bit"}));
    EXPECT_EQ(groups[0].id(), "1920x1080@3840x2160");
    EXPECT_EQ(groups[0].title(), "1920 × 1080");
    EXPECT_TRUE(groups[0].isHiDPI());
    EXPECT_EQ(groups[0].width(), 1920);
    EXPECT_EQ(groups[0].pixelHeight(), 2160);
}

TEST(ResolutionGroup, OrdersGroupsByWidthHeightAndPixelSize) {
    const auto groups = ResolutionGroup::groups({
        mode("a", 2560, 1440, 2560, 1440, 60),
        mode("b", 1920, 1200, 1920, 1200, 60),
        mode("c", 2560, 1440, 5120, 2880, 60),
        mode("d", 3008, 1692, 6016, 3384, 60),
        mode("e", 1920, 1080, 1920, 1080, 60),
        mode("f", 2560, 1440, 5120, 2880, 30),
        mode("g", 2560, 1440, 2560, 1600, 60),
    });
    std::vector<std::string> order;
    for (const auto& group : groups) order.push_back(group.id());
    // 2560x1440 forms three groups, told apart by pixel size with the largest first: 5120x2880,
    // then 2560x1600, then 2560x1440.
    EXPECT_EQ(order, (std::vector<std::string>{"3008x1692@6016x3384", "2560x1440@5120x2880", "2560x1440@2560x1600",
                                                "2560x1440@2560x1440", "1920x1200@1920x1200", "1920x1080@1920x1080"}));
    EXPECT_EQ(ids(groups[1].modes()), (std::vector<std::string>{"c", "f"}));
    // Equal pixel and logical size is not HiDPI, while a pixel height of 1600 over a height of
    // 1440 is HiDPI, even at the same width.
    EXPECT_FALSE(groups[3].isHiDPI());
    EXPECT_TRUE(groups[2].isHiDPI());
    EXPECT_TRUE(ResolutionGroup::groups({}).empty());
}

TEST(ResolutionGroup, SurvivesAbsurdModes) {
    const int64_t big = std::numeric_limits<int64_t>::max();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // "inf" is 1e308, a finite rate, so only the two NaN modes take the NaN path.
    const auto groups = ResolutionGroup::groups({mode("nan", 10, 10, 10, 10, nan), mode("inf", 10, 10, 10, 10, 1e308),
                                                 mode("neg", 10, 10, 10, 10, -5), mode("nan2", 10, 10, 10, 10, nan),
                                                 mode("max", big, -big, big, big, 60)});
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].id(), "9223372036854775807x-9223372036854775807@9223372036854775807x9223372036854775807");
    // NaN rates go last and keep their order.
    EXPECT_EQ(ids(groups[1].modes()), (std::vector<std::string>{"inf", "neg", "nan", "nan2"}));
    const DisplayMode nanCurrent = mode("x", 10, 10, 10, 10, nan);
    // A NaN current rate equals no mode's rate, so the group falls back to its first mode.
    EXPECT_EQ(groups[1].preferredMode(nanCurrent).id, "inf");
}

TEST(ResolutionGroup, PreferredModeKeepsRateAndRefreshKind) {
    DisplayMode fast = mode("120", 1512, 982, 3024, 1964, 120);
    DisplayMode plain60 = mode("60", 1512, 982, 3024, 1964, 60);
    DisplayMode variable60 = mode("60-vrr", 1512, 982, 3024, 1964, 60);
    variable60.isVariableRefresh = true;
    variable60.isProMotion = false;
    DisplayMode close60 = mode("59.995", 1512, 982, 3024, 1964, 59.995);
    close60.isVariableRefresh = false;
    const ResolutionGroup group = ResolutionGroup::groups({fast, plain60, variable60, close60})[0];
    ASSERT_EQ(ids(group.modes()), (std::vector<std::string>{"120", "60", "60-vrr", "59.995"}));

    // 60.004 lies within the rate tolerance of 60, 60-vrr and 59.995, so the flags alone choose
    // among them.
    DisplayMode currentVariable = mode("now", 1920, 1080, 1920, 1080, 60.004);
    currentVariable.isVariableRefresh = true;
    currentVariable.isProMotion = false;
    DisplayMode currentFixed = currentVariable;
    currentFixed.isVariableRefresh = false;
    currentFixed.isProMotion = std::nullopt;
    DisplayMode currentUnknown = mode("now", 1920, 1080, 1920, 1080, 60);
    DisplayMode currentProMotion = currentVariable;
    currentProMotion.isProMotion = true;

    struct Case {
        const char* what;
        std::optional<DisplayMode> current;
        std::string expected;
    };
    // A flag match needs isVariableRefresh and isProMotion both equal as optionals, with false,
    // true and unset all distinct. The last two cases put the rate tolerance above 0.009 Hz and
    // below 0.02 Hz. With no mode at the current rate, the first and fastest mode wins.
    const Case cases[] = {
        {"no current mode", std::nullopt, "120"},
        {"same flags further down", currentVariable, "60-vrr"},
        {"false equals only false", currentFixed, "59.995"},
        {"absent equals only absent", currentUnknown, "60"},
        {"no flags match: first at the rate", currentProMotion, "60"},
        {"no mode at the rate: fastest", mode("now", 1, 1, 1, 1, 144), "120"},
        {"0.02 apart is another rate", mode("now", 1, 1, 1, 1, 60.02), "120"},
        {"0.009 apart is the same rate", mode("now", 1, 1, 1, 1, 60.009), "60"},
    };
    for (const auto& c : cases) EXPECT_EQ(group.preferredMode(c.current).id, c.expected) << c.what;
}

TEST(ResolutionGroup, ContainsComparesIds) {
    const ResolutionGroup group = ResolutionGroup::groups({mode("a", 800, 600, 800, 600, 60)})[0];
    // Only the id counts: a mode with other sizes and another rate is contained because its id is
    // "a".
    EXPECT_TRUE(group.contains(mode("a", 1, 1, 1, 1, 0)));
    EXPECT_FALSE(group.contains(mode("b", 800, 600, 800, 600, 60)));
    EXPECT_FALSE(group.contains(std::nullopt));
    EXPECT_FALSE(group.isExtendedScaling());
    EXPECT_TRUE(ResolutionGroup::groups({mode("scaled:2880x1620", 2880, 1620, 5760, 3240, 60)})[0].isExtendedScaling());
}

}  // namespace
}  // namespace lumenta
