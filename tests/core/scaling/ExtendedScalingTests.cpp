/*
 * Tests ExtendedScaling, which derives More Space modes larger than a display's native 1x size. It
 * also covers the text percent shown for those modes, the native size itself, FNV-1a serial
 * numbers, and the virtual display definition that runs such a mode. modes takes the display's
 * mode list and a refresh rate. Its output feeds textPercent, which needs the same list, and
 * definition, which turns one made mode plus the display into a HiDPI VirtualDisplayDefinition.
 * isExtendedScaling tells these modes apart by their id prefix.
 */
#include "DisplayCore/Scaling/ExtendedScaling.h"
#include "DisplayCore/Support/TextRules.h"

#include <gtest/gtest.h>

#include <limits>

namespace lumenta {
namespace {

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A 1x mode: pixel size equals point size, and the id is just the size.
DisplayMode oneX(int64_t width, int64_t height, double rate = 60) {
    return DisplayMode{.id = std::to_string(width) + "x" + std::to_string(height), .width = width, .height = height,
                       .pixelWidth = width, .pixelHeight = height, .refreshRate = rate};
}

// A HiDPI mode: twice as many pixels as points in each direction.
DisplayMode hiDPI(int64_t width, int64_t height) {
    return DisplayMode{.id = "hidpi-" + std::to_string(width), .width = width, .height = height,
                       .pixelWidth = width * 2, .pixelHeight = height * 2, .refreshRate = 60};
}

TEST(ExtendedScaling, MoreSpaceModesOfTypicalDisplays) {
    struct Expected {
        std::string id;
        int64_t pixelWidth;
        int64_t pixelHeight;
        std::optional<int64_t> percent;
    };
    struct Case {
        const char* what;
        std::vector<DisplayMode> modes;
        std::vector<Expected> expected;
    };
    // The expected sizes fit widths of native × 9/8, 6/5, 4/3, 3/2 and 5/3 rounded to a multiple
    // of 8, with heights scaled by the same ratio and rounded to an even number: 1920 × 9/8 =
    // 2160, and 1080 × 2160/1920 = 1215 → 1216. The pixel size is twice the point size. The
    // percent is native width over mode width, so 1920 / 2160 = 88.9 → 89. Candidates come from
    // the largest 1x mode, ignoring modes already marked scaled:, and sizes the cases call refused
    // are dropped.
    const Case cases[] = {
        {"2560 × 1440: 1.5 gives the refused 3840, 5/3 gives 4264",
         {oneX(1280, 720), oneX(2560, 1440), hiDPI(1280, 720), oneX(1920, 1080)},
         {{"scaled:2880x1620", 5760, 3240, 89}, {"scaled:3072x1728", 6144, 3456, 83},
          {"scaled:3416x1922", 6832, 3844, 75}}},
        {"1920 × 1080: all five",
         {oneX(1920, 1080), oneX(1280, 720)},
         {{"scaled:2160x1216", 4320, 2432, 89}, {"scaled:2304x1296", 4608, 2592, 83},
          {"scaled:2560x1440", 5120, 2880, 75}, {"scaled:2880x1620", 5760, 3240, 67},
          {"scaled:3200x1800", 6400, 3600, 60}}},
        {"1440 × 900: 4/3 gives the refused 1920",
         {oneX(1440, 900)},
         {{"scaled:1624x1016", 3248, 2032, 89}, {"scaled:1728x1080", 3456, 2160, 83},
          {"scaled:2160x1350", 4320, 2700, 67}, {"scaled:2400x1500", 4800, 3000, 60}}},
        {"3840 × 2160: every size is too wide", {oneX(3840, 2160), hiDPI(1920, 1080)}, {}},
        {"a 3008-point HiDPI mode hides sizes up to 3008",
         {oneX(2560, 1440), hiDPI(3008, 1692)},
         {{"scaled:3072x1728", 6144, 3456, 83}, {"scaled:3416x1922", 6832, 3844, 75}}},
        {"earlier More Space modes are not the display's own",
         {oneX(1920, 1080), DisplayMode{.id = "scaled:9000x9000", .width = 9000, .height = 9000,
                                        .pixelWidth = 9000, .pixelHeight = 9000, .refreshRate = 60}},
         {{"scaled:2160x1216", 4320, 2432, 89}, {"scaled:2304x1296", 4608, 2592, 83},
          {"scaled:2560x1440", 5120, 2880, 75}, {"scaled:2880x1620", 5760, 3240, 67},
          {"scaled:3200x1800", 6400, 3600, 60}}},
        {"no 1x mode", {hiDPI(1512, 982), hiDPI(1280, 800)}, {}},
        {"no modes", {}, {}},
    };
    for (const auto& c : cases) {
        // The rate of 60 passed here must reach every made mode, as the loop checks.
        const auto made = ExtendedScaling::modes(c.modes, 60);
        ASSERT_EQ(made.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < made.size(); ++i) {
            const auto& m = made[i];
            const auto& e = c.expected[i];
            EXPECT_EQ(m.id, e.id) << c.what;
            // Checks the id against the mode's own size as well as the expected list.
            EXPECT_EQ(m.id, "scaled:" + std::to_string(m.width) + "x" + std::to_string(m.height)) << c.what;
            EXPECT_EQ(m.pixelWidth, e.pixelWidth) << c.what;
            EXPECT_EQ(m.pixelHeight, e.pixelHeight) << c.what;
            EXPECT_EQ(m.refreshRate, 60) << c.what;
            // Made modes carry none of the variable-refresh or bit-depth details.
            EXPECT_FALSE(m.minimumRefreshRate || m.isVariableRefresh || m.isProMotion || m.bitsPerComponent) << c.what;
            EXPECT_TRUE(isExtendedScaling(m)) << c.what;
            // The percent is worked out against the source list, not the made modes.
            EXPECT_EQ(ExtendedScaling::textPercent(m, c.modes), e.percent) << c.what << " " << m.id;
        }
    }
}

TEST(ExtendedScaling, NativeSizeIsTheLargestOneXMode) {
    // The largest-area 1x mode wins. The HiDPI 3008 mode is skipped even though its area is
    // larger.
    EXPECT_EQ(ExtendedScaling::nativeSize({hiDPI(3008, 1692), oneX(1920, 1080), oneX(2560, 1440), oneX(1280, 720)}),
              (ExtendedScaling::Size{2560, 1440}));
    // The first of equal areas; portrait counts like landscape.
    EXPECT_EQ(ExtendedScaling::nativeSize({oneX(1080, 1920), oneX(1920, 1080)}), (ExtendedScaling::Size{1080, 1920}));
    EXPECT_EQ(ExtendedScaling::nativeSize({hiDPI(1512, 982)}), std::nullopt);
    EXPECT_EQ(ExtendedScaling::nativeSize({}), std::nullopt);
    // A mode whose logical size exceeds its pixel size counts as 1x.
    DisplayMode oversized = oneX(1600, 900);
    oversized.pixelWidth = 800;
    EXPECT_EQ(ExtendedScaling::nativeSize({oversized}), (ExtendedScaling::Size{1600, 900}));
}

TEST(ExtendedScaling, RefreshRateIsHeldToItsRange) {
    struct Case {
        double given;
        double used;
    };
    // Finite positive rates are held to [24, 240]. Zero, negative, infinite and NaN rates fall
    // back to 60.
    const Case cases[] = {{0, 60},    {kNaN, 60},  {-30, 60},      {kInfinity, 60}, {-kInfinity, 60},
                          {300, 240}, {10, 24},    {59.94, 59.94}, {24, 24},        {240, 240}};
    for (const auto& c : cases) {
        const auto made = ExtendedScaling::modes({oneX(1920, 1080)}, c.given);
        ASSERT_EQ(made.size(), 5u) << c.given;
        for (const auto& m : made) EXPECT_EQ(m.refreshRate, c.used) << c.given;
    }
}

TEST(ExtendedScaling, AbsurdModeListsGiveNothingAndNoOverflow) {
    // Each list holds one 1x mode of extreme size. The test only needs nativeSize not to throw,
    // and each made mode to stay wider than the source and within 4096 × 4096.
    const std::vector<DisplayMode> lists[] = {
        {oneX(kInt64Max, kInt64Max)},
        {oneX(-kInt64Max, kInt64Max)},
        {oneX(0, 1080)},
        {oneX(1920, 0)},
        {oneX(-1920, -1080)},
        {oneX(1, 1)},
        {oneX(4000, 1)},
        {oneX(1, 4000)},
    };
    for (const auto& modes : lists) {
        EXPECT_NO_THROW((void)ExtendedScaling::nativeSize(modes));
        for (const auto& m : ExtendedScaling::modes(modes, 60)) {
            EXPECT_GT(m.width, modes[0].width);
            EXPECT_LE(m.width, 4096);
            EXPECT_LE(m.height, 4096);
            EXPECT_GT(m.height, 0);
        }
    }
    EXPECT_TRUE(ExtendedScaling::modes({oneX(kInt64Max, kInt64Max)}, 60).empty());
    EXPECT_TRUE(ExtendedScaling::modes({oneX(0, 1080)}, 60).empty());
    // A tiny display gets wider modes only when they are wider than itself.
    EXPECT_TRUE(ExtendedScaling::modes({oneX(1, 1)}, 60).empty());
    // A very flat display: the heights round to a small even number.
    const auto flat = ExtendedScaling::modes({oneX(1000, 1)}, 60);
    ASSERT_FALSE(flat.empty());
    // 1000 × 9/8 = 1125 rounds to 1128, and the height 1 × 1128 / 1000 ≈ 1.13 rounds to the even
    // 2.
    EXPECT_EQ(flat[0].id, "scaled:1128x2");

    // Percentages that do not fit an int64_t are absent.
    const DisplayMode narrow{.id = "scaled:1x1", .width = 1, .height = 1, .pixelWidth = 2, .pixelHeight = 2};
    // kInt64Max / 1 × 100 does not fit, while the next line's 1920 / 1 × 100 = 192000 does.
    EXPECT_EQ(ExtendedScaling::textPercent(narrow, {oneX(kInt64Max, 1)}), std::nullopt);
    EXPECT_EQ(ExtendedScaling::textPercent(narrow, {oneX(1920, 1080)}), 192000);
}

TEST(ExtendedScaling, TextPercentOnlyForMoreSpaceModes) {
    const std::vector<DisplayMode> modes = {oneX(2560, 1440)};
    DisplayMode scaled{.id = "scaled:2880x1620", .width = 2880, .height = 1620, .pixelWidth = 5760,
                       .pixelHeight = 3240};
    EXPECT_EQ(ExtendedScaling::textPercent(scaled, modes), 89);
    // A 1x mode of the same size has no scaled: id, so it gets no percent.
    EXPECT_EQ(ExtendedScaling::textPercent(oneX(2880, 1620), modes), std::nullopt);
    // Without a 1x mode in the list there is no native width to compare against.
    EXPECT_EQ(ExtendedScaling::textPercent(scaled, {hiDPI(2560, 1440)}), std::nullopt);
    scaled.width = 0;
    // A zero or negative mode width gives no percent.
    EXPECT_EQ(ExtendedScaling::textPercent(scaled, modes), std::nullopt);
    scaled.width = -5;
    EXPECT_EQ(ExtendedScaling::textPercent(scaled, modes), std::nullopt);
    // Halves round away from zero: 2560 / 5120 × 100 = 50, 2560 / 2048 × 100 = 125.
    scaled.width = 5120;
    EXPECT_EQ(ExtendedScaling::textPercent(scaled, modes), 50);
    scaled.width = 5121;
    EXPECT_EQ(ExtendedScaling::textPercent(scaled, {oneX(2561, 1)}), 50);  // 50.0097…
    scaled.width = 200;
    EXPECT_EQ(ExtendedScaling::textPercent(scaled, {oneX(1, 1)}), 1);  // 0.5 → 1
    // The prefix test is case-sensitive and needs the colon, but nothing after it.
    EXPECT_FALSE(isExtendedScaling(DisplayMode{.id = "Scaled:1x1"}));
    EXPECT_FALSE(isExtendedScaling(DisplayMode{.id = "scaled"}));
    EXPECT_TRUE(isExtendedScaling(DisplayMode{.id = "scaled:"}));
}

TEST(ExtendedScaling, SerialNumberIsFnv1aOfTheUtf8BytesAndNeverZero) {
    struct Case {
        std::string text;
        uint32_t serial;
    };
    // 2166136261 is the 32-bit FNV-1a offset basis, which the empty string leaves unchanged. A
    // hash of 0 comes back as 1.
    const Case cases[] = {
        {"", 2166136261u},
        {"a", 0xE40C292Cu},
        {"foobar", 0xBF9CF968u},
        {"ak4md*", 1u},  // its hash is 0
    };
    for (const auto& c : cases) EXPECT_EQ(ExtendedScaling::serialNumber(c.text), c.serial) << c.text;
    // Bytes above 0x7F are taken unsigned, and a NUL byte is a byte like any other.
    EXPECT_NE(ExtendedScaling::serialNumber(std::string("\xFF\0", 2)), ExtendedScaling::serialNumber("\xFF"));
}

TEST(ExtendedScaling, DefinitionRunsTheModeOnANamedHiDPIVirtualDisplay) {
    const Display display{.id = "37D8832A-2D66-02CA-B9F7-8F30A301B230", .name = "DELL U2720Q", .serialNumber = 77,
                          .modes = {oneX(2560, 1440)}};
    const DisplayMode scaled = ExtendedScaling::modes(display.modes, 59.94)[0];
    uint8_t next = 0;
    // A counting UuidSource makes the ids predictable: only the last byte is set, to 1 and then 2.
    const UuidSource uuids = [&] {
        Uuid id;
        id.bytes[15] = ++next;
        return id;
    };
    const VirtualDisplayDefinition first = ExtendedScaling::definition(display, scaled, uuids);
    const VirtualDisplayDefinition second = ExtendedScaling::definition(display, scaled, uuids);
    EXPECT_EQ(first.id.bytes[15], 1);
    EXPECT_EQ(second.id.bytes[15], 2);
    EXPECT_EQ(first.name, "DELL U2720Q (More Space)");
    // The serial hashes the display id, a slash and the mode size, so it repeats for a second
    // definition of the same pair.
    EXPECT_EQ(first.serialNumber, ExtendedScaling::serialNumber("37D8832A-2D66-02CA-B9F7-8F30A301B230/2880x1620"));
    EXPECT_EQ(second.serialNumber, first.serialNumber);
    EXPECT_TRUE(first.hiDPI);
    EXPECT_EQ(first.pixelsPerInch, 110);
    // One virtual mode, with the made mode's point size and the 59.94 rate passed to modes.
    EXPECT_EQ(first.modes, (std::vector<VirtualDisplayMode>{{.width = 2880, .height = 1620, .refreshRate = 59.94}}));
    EXPECT_FALSE(first.connectAtLaunch);
    EXPECT_NO_THROW(first.validate());
    // Twice the 2880-point width, as suits a HiDPI definition.
    EXPECT_EQ(first.maximumPixelWidth(), 5760);

    // Another size of the same display, or the same size of another display, gets another serial number.
    const DisplayMode wider = ExtendedScaling::modes(display.modes, 60)[1];
    EXPECT_NE(ExtendedScaling::definition(display, wider).serialNumber, first.serialNumber);
    Display other = display;
    other.id = "session-1-2-3";
    EXPECT_NE(ExtendedScaling::definition(other, scaled).serialNumber, first.serialNumber);
    // The random default gives a new id each time.
    EXPECT_NE(ExtendedScaling::definition(display, scaled).id, ExtendedScaling::definition(display, scaled).id);
}

TEST(ExtendedScaling, DefinitionNameIsCutToWholeCharacters) {
    const DisplayMode scaled = ExtendedScaling::modes({oneX(1920, 1080)}, 60)[0];
    // Several code points joined by U+200D, which TextRules counts as one character.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    struct Case {
        std::string name;
        std::string expected;
    };
    // Names are cut to 128 characters after the suffix is added. 116 x plus the 13-character "
    // (More Space)" makes 129, so the closing parenthesis goes, while 115 x fits exactly. In the
    // fourth case the joined sequence is kept whole as character 128, and only the y and the
    // suffix are dropped. The combining accent counts with its letter.
    const Case cases[] = {
        {std::string(130, 'x'), std::string(128, 'x')},
        {std::string(116, 'x'), std::string(116, 'x') + " (More Space"},
        {std::string(115, 'x'), std::string(115, 'x') + " (More Space)"},
        {std::string(127, 'x') + family + "y", std::string(127, 'x') + family},
        {"", " (More Space)"},
        {"e\u0301", "e\u0301 (More Space)"},
    };
    for (const auto& c : cases) {
        const auto definition = ExtendedScaling::definition(Display{.id = "d", .name = c.name}, scaled);
        EXPECT_EQ(definition.name, c.expected) << c.name;
        // Counts characters, not bytes, so the byte length may exceed 128.
        EXPECT_LE(TextRules::characterCount(definition.name), 128);
    }
}

}  // namespace
}  // namespace lumenta
