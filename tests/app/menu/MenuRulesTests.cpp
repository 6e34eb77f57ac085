/*
 * Checks the pure rule classes that turn display state into menu panel content, using display
 * fixtures built with test::display and edited in place through test::with. The cases cover which
 * status card and action group appear, row captions, how the brightness slider maps onto
 * backlight, DDC and colour-table dimming, which detail sections are visible, the mirror choices,
 * and the resolution, refresh, More Space and rotation controls. Each test passes fixed inputs to
 * one static rule and compares the result with literal expectations. No rule keeps state between
 * calls, so the cases can run in any order.
 */
#include "LumentaApp/Menu/MenuDetailRules.h"
#include "LumentaApp/Menu/MenuPanelRules.h"
#include "LumentaApp/Menu/MenuResolutionRules.h"
#include "LumentaApp/Menu/MenuRowRules.h"
#include "LumentaApp/Menu/MenuSliderRules.h"
#include "tests/support/Builders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumenta {
namespace {

using test::with;

// A fixed US English locale, so that the refresh rates in captions and chips (for example 59.94)
// are formatted the same way on any machine.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Precedence of the cards: a pending countdown wins whenever seconds is present, even at 0, then
// an error, then a notice, and none when all three are absent.
TEST(MenuPanelRules, CardPriorityPendingThenErrorThenNotice) {
    using Card = MenuPanelRules::Card;
    struct Case {
        std::optional<int64_t> seconds;
        std::optional<std::string> error, notice;
        Card expected;
    } cases[] = {
        {12, "failed", "done", Card::pending},
        {0, "failed", std::nullopt, Card::pending},
        {std::nullopt, "failed", "done", Card::error},
        {std::nullopt, std::nullopt, "done", Card::notice},
        {std::nullopt, std::nullopt, std::nullopt, Card::none},
    };
    for (const auto& c : cases) EXPECT_EQ(MenuPanelRules::card(c.seconds, c.error, c.notice), c.expected);
}

// A positive countdown gives the keep-or-revert texts. Zero or a negative count switches to the
// failed-recovery texts with different button titles.
TEST(MenuPanelRules, PendingCardTextsForCountdownAndFailedRecovery) {
    const auto counting = MenuPanelRules::pendingTexts(12);
    EXPECT_TRUE(counting.countingDown);
    EXPECT_EQ(counting.title, "Keep these display settings?");
    EXPECT_EQ(counting.subtitle, "Reverting in 12 s. Kept changes last until you quit.");
    EXPECT_EQ(counting.leading, "Revert");
    EXPECT_EQ(counting.trailing, "Keep");
    EXPECT_EQ(counting.accessibility, "Keep these display settings? Reverting in 12 seconds.");
    for (int64_t seconds : {0, -3}) {
        const auto failed = MenuPanelRules::pendingTexts(seconds);
        EXPECT_FALSE(failed.countingDown);
        EXPECT_EQ(failed.title, "Couldn’t restore the previous settings");
        EXPECT_EQ(failed.subtitle, "Try again, or keep the displays as they are now.");
        EXPECT_EQ(failed.leading, "Try Again");
        EXPECT_EQ(failed.trailing, "Keep Current");
        EXPECT_EQ(failed.accessibility, "Display recovery needs attention.");
    }
    // One second still counts down, so the switch to the failed texts happens exactly at zero.
    EXPECT_TRUE(MenuPanelRules::pendingTexts(1).countingDown);
}

// Each flag turns on for its own reason: at least one preset, dimming active, or two or more
// displays off. The group is present when any of them is set.
TEST(MenuPanelRules, ActionGroupPresenceMatrix) {
    struct Case {
        size_t presets;
        bool dimmed;
        int64_t off;
        MenuPanelRules::ActionGroup expected;
    } cases[] = {
        {0, false, 0, {}},
        {0, false, 1, {}},  // one display off: no bulk action
        {0, false, 2, {.present = true, .turnOnAll = true}},
        {0, true, 0, {.present = true, .resetDimming = true}},
        {2, false, 0, {.present = true, .presets = true}},
        {1, true, 3, {.present = true, .presets = true, .resetDimming = true, .turnOnAll = true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MenuPanelRules::actionGroup(c.presets, c.dimmed, c.off), c.expected)
            << c.presets << " " << c.dimmed << " " << c.off;
    }
}

// A preset counts as connected when every configuration it holds names a listed display, whether
// that display is on or off. A preset with no configurations passes.
TEST(MenuPanelRules, PresetNamingAnUnknownDisplayIsNotConnected) {
    const std::vector<Display> displays{test::display("a"), with(test::display("b"), [](Display& d) {
                                            d.isEnabled = false;
                                        })};
    DisplayPreset known{.name = "Desk", .configurations = {test::configuration("a"), test::configuration("b")}};
    DisplayPreset unknown{.name = "Travel", .configurations = {test::configuration("a"), test::configuration("gone")}};
    DisplayPreset empty{.name = "Empty"};
    EXPECT_TRUE(MenuPanelRules::presetConnected(known, displays));  // an off display still counts
    EXPECT_TRUE(MenuPanelRules::presetConnected(empty, displays));
    EXPECT_FALSE(MenuPanelRules::presetConnected(unknown, displays));
    EXPECT_EQ(MenuPanelRules::presetHelp(known, true), "Apply “Desk”");
    EXPECT_EQ(MenuPanelRules::presetHelp(unknown, false), "Some displays in this preset aren’t connected");
}

// The row list starts scrolling at six rows. The update item has a title only for the ready
// status.
TEST(MenuPanelRules, RowsScrollFromSixAndUpdateItemOnlyWhenReady) {
    EXPECT_FALSE(MenuPanelRules::rowsScroll(5));
    EXPECT_TRUE(MenuPanelRules::rowsScroll(6));
    EXPECT_EQ(MenuPanelRules::updateTitle(AppUpdater::Status::ready("2.1")), "Restart to Update to 2.1");
    EXPECT_FALSE(MenuPanelRules::updateTitle(AppUpdater::Status::downloading("2.1")));
    EXPECT_FALSE(MenuPanelRules::updateTitle(AppUpdater::Status::idle(std::nullopt)));
    const std::vector<Display> displays{test::display("a")};
    // detailDisplay returns a pointer into the vector it is given, or nullptr when the ID is gone,
    // so the pointer lives only as long as that vector.
    EXPECT_EQ(MenuPanelRules::detailDisplay(displays, std::string("a")), &displays[0]);
    EXPECT_EQ(MenuPanelRules::detailDisplay(displays, std::string("vanished")), nullptr);
}

// Each case builds a caption for one display listed beside "src", which the preferences name
// "Studio".
TEST(MenuRowRules, CaptionTable) {
    Preferences preferences;
    preferences.displayNames["src"] = "Studio";
    const Display source = test::display("src");
    const auto on = [](auto edit) { return with(test::display("x"), edit); };
    const auto off = with(test::display("x"), [](Display& d) { d.isEnabled = false; });
    struct Case {
        const char* what;
        Display display;
        std::optional<int64_t> seconds;
        bool turnsBackOn;
        QString expected;
    } cases[] = {
        {"mirroring a listed display uses its shown name",
         on([](Display& d) { d.mirrorSourceID = "src"; }), std::nullopt, false, "Mirroring Studio"},
        {"missing mirror source", on([](Display& d) { d.mirrorSourceID = "gone"; }), std::nullopt, false,
         "Mirroring another display"},
        {"mirroring hides main and HDR",
         on([](Display& d) {
             d.mirrorSourceID = "src";
             d.isMain = true;
             d.hdr = HDRStatus::on;
         }),
         std::nullopt, false, "Mirroring Studio"},
        {"main with HDR", on([](Display& d) {
             // Traced through the caption: size 1512 × 982, then 120 Hz, then HDR, then Main,
             // joined by middle dots in that order.
             d.currentMode = test::hiDPIMode(1512, 982, 120);
             d.isMain = true;
             d.hdr = HDRStatus::on;
         }),
         std::nullopt, false, "1512 × 982 · 120 Hz · HDR · Main"},
        {"no current mode", on([](Display& d) { d.currentMode.reset(); }), std::nullopt, false, "Unknown mode"},
        {"rate 0", on([](Display& d) { d.currentMode = test::mode(1920, 1080, 0); }), std::nullopt, false,
         "1920 × 1080 · Default rate"},
        {"HDR off adds nothing", on([](Display& d) {
             // A fractional rate keeps its decimals ("59.94 Hz"), and HDR off adds no part to the
             // caption.
             d.currentMode = test::mode(2560, 1440, 59.94);
             d.hdr = HDRStatus::off;
         }),
         std::nullopt, false, "2560 × 1440 · 59.94 Hz"},
        {"off, turning back on at 12 s", off, 12, true, "Off · turns back on in 12 s"},
        {"off at 0 s", off, 0, true, "Off"},
        {"off, nothing pending", off, std::nullopt, false, "Off"},
        {"off before the change: stays off on revert", off, 12, false, "Off"},
    };
    // An off display shows the countdown only when seconds is positive and turnsBackOn is true.
    // Otherwise its caption is plain "Off".
    for (const auto& c : cases) {
        EXPECT_EQ(MenuRowRules::caption(c.display, {source, c.display}, preferences, c.seconds, c.turnsBackOn,
                                        kEnglish),
                  c.expected)
            << c.what;
    }
    // The shown name comes from the preferences' displayNames entry for the display's ID.
    EXPECT_EQ(MenuRowRules::name(source, preferences), "Studio");
    EXPECT_EQ(MenuRowRules::accessibilityLabel("Studio", "Off"), "Studio, Off");
}

// A backlight level, when given, is used as is. Otherwise the DDC luminance of that display is
// read as current divided by maximum. A display with neither gives no hardware value.
TEST(MenuSliderRules, HardwareSourceAndVariant) {
    AppStore::HardwareValues values;
    values["a"][HardwareControl::luminance] = HardwareValue{.current = 30, .maximum = 60};
    using S = MenuSliderRules::Source;
    using V = MenuSliderRules::Variant;
    // The backlight beats DDC.
    EXPECT_EQ(MenuSliderRules::hardware(0.8, values, "a"), (MenuSliderRules::Hardware{S::backlight, 0.8}));
    // DDC luminance 30 of a maximum of 60 gives 30 / 60 = 0.5.
    EXPECT_EQ(MenuSliderRules::hardware(std::nullopt, values, "a"), (MenuSliderRules::Hardware{S::ddc, 0.5}));
    EXPECT_FALSE(MenuSliderRules::hardware(std::nullopt, values, "b"));
    // Any hardware value gives the combined slider. Without one, software dimming gives the
    // software slider, and with neither the row shows only a caption.
    EXPECT_EQ(MenuSliderRules::variant(MenuSliderRules::Hardware{}, false), V::combined);
    EXPECT_EQ(MenuSliderRules::variant(std::nullopt, true), V::software);
    EXPECT_EQ(MenuSliderRules::variant(std::nullopt, false), V::caption);
}

// The expectations fit a slider whose lower half runs software dimming from the floor up to 1 and
// whose upper half runs the hardware level from 0 to 1.
TEST(MenuSliderRules, CombinedPositionTextAndCommitTable) {
    // Software 0.6 below full with a floor of 0.15: (0.6 − 0.15) / 0.85 / 2 ≈ 0.2647, in the lower
    // half.
    EXPECT_NEAR(MenuSliderRules::combinedPosition(0.6, 0.15, 0.9), 0.2647, 1e-4);
    // Software at full puts the slider in the upper half: 0.5 + 0.5 × 0.5 = 0.75.
    EXPECT_DOUBLE_EQ(MenuSliderRules::combinedPosition(1, 0.15, 0.5), 0.75);
    // A NaN hardware level with software at full gives the middle, 0.5.
    EXPECT_DOUBLE_EQ(MenuSliderRules::combinedPosition(1, 0.15, std::nan("")), 0.5);

    // Below 0.5 the text shows dimming: the floor plus x / 0.5 × (1 − floor). For x = 0.1 that is
    // 0.15 + 0.2 × 0.85 = 0.32, so "Dim 32%". At 0.5 and above it shows the hardware percentage.
    // Negative x and NaN x clamp to the floor.
    struct Text {
        double x, floor;
        QString expected;
    } texts[] = {{0, 0.15, "Dim 15%"}, {0.1, 0.15, "Dim 32%"}, {0.5, 0.15, "0%"},   {0.75, 0.15, "50%"},
                 {1, 0.15, "100%"},    {-2, 0.15, "Dim 15%"}, {0, 0.05, "Dim 5%"}, {std::nan(""), 0.15, "Dim 15%"}};
    for (const auto& t : texts) EXPECT_EQ(MenuSliderRules::combinedText(t.x, t.floor), t.expected) << t.x;

    using W = MenuSliderRules::Writes;
    // Each commit writes only the channels whose value changes. In the lower half the hardware
    // level goes to 0 and software takes floor + 2x(1 − floor): x = 0.2 gives 0.15 + 0.4 × 0.85 =
    // 0.49. In the upper half software goes to 1 and the hardware level takes 2(x − 0.5): x = 0.9
    // gives 0.8.
    struct Commit {
        double x, floor, hardware, software;
        W expected;
    } commits[] = {
        {0.75, 0.15, 0.5, 1, W{}},                                  // nothing moves
        {0.5, 0.15, 0.5, 1, W{.hardware = 0.0}},                    // exactly the middle
        {0, 0.05, 0, 1, W{.software = 0.05}},                       // colour-table floor
        {0.2, 0.15, 0.4, 1, W{.hardware = 0.0, .software = 0.49}},  // lower half zeroes the hardware
        {0.9, 0.15, 0.5, 0.6, W{.hardware = 0.8, .software = 1.0}},
        {std::nan(""), 0.15, 0, 0.15, W{}},
    };
    for (const auto& c : commits) {
        const auto writes = MenuSliderRules::combinedCommit(c.x, c.floor, c.hardware, c.software);
        // Presence is asserted first, so the dereferences below happen only when both sides hold a
        // value.
        ASSERT_EQ(writes.hardware.has_value(), c.expected.hardware.has_value()) << c.x;
        ASSERT_EQ(writes.software.has_value(), c.expected.software.has_value()) << c.x;
        if (writes.hardware) {
            EXPECT_NEAR(*writes.hardware, *c.expected.hardware, 1e-12) << c.x;
        }
        if (writes.software) {
            EXPECT_NEAR(*writes.software, *c.expected.software, 1e-12) << c.x;
        }
    }
    // Software commits round to two decimals, so 0.456 becomes 0.46.
    EXPECT_DOUBLE_EQ(MenuSliderRules::softwareCommit(0.456), 0.46);
    EXPECT_DOUBLE_EQ(MenuSliderRules::softwareCommit(0.125), 0.13);  // halves away from zero
    // percent also rounds half up: 0.455 shows as 46%.
    EXPECT_EQ(MenuSliderRules::percent(0.455), "46%");
}

// Each case changes one thing about the display or the facts and lists exactly the detail sections
// expected to stay visible.
TEST(MenuDetailRules, VisibilityMatrix) {
    using V = MenuDetailRules::Visibility;
    using F = MenuDetailRules::Facts;
    // Facts for a display that has other displays beside it and has groups, with nothing pending
    // or blocked.
    const F usual{.hasOthers = true, .hasGroups = true};
    struct Case {
        const char* what;
        Display display;
        F facts;
        V expected;
    } cases[] = {
        {"off: header and power only", with(test::display("x"), [](Display& d) { d.isEnabled = false; }), usual,
         V{.power = true}},
        {"main: no power row, no Set as Main", with(test::display("x"), [](Display& d) { d.isMain = true; }),
         {.hasOthers = true, .hasGroups = true, .disconnectBlocked = true},
         V{.options = true, .resolutions = true, .hdr = true, .mirror = true, .actions = true}},
        {"built-in, not main: no power row", test::with(test::builtIn("b"), [](Display& d) { d.isMain = false; }),
         {.hasOthers = true, .hasGroups = true, .disconnectBlocked = true},
         V{.options = true, .resolutions = true, .mirror = true, .actions = true, .setAsMain = true}},
        {"mirroring: no resolutions, no Set as Main",
         with(test::display("x"), [](Display& d) { d.mirrorSourceID = "y"; }), usual,
         V{.options = true, .hdr = true, .mirror = true, .power = true, .powerFootnote = true, .actions = true}},
        {"mirrored by another: no mirror row", test::display("x"),
         {.hasOthers = true, .isMirrorSource = true, .hasGroups = true},
         V{.options = true, .resolutions = true, .hdr = true, .power = true, .powerFootnote = true,
           .actions = true, .setAsMain = true}},
        {"its own turn-on pending: no turn-off note", test::display("x"),
         {.hasOthers = true, .hasGroups = true, .turnOnPending = true},
         V{.options = true, .resolutions = true, .hdr = true, .mirror = true, .power = true, .actions = true,
           .setAsMain = true}},
        {"HDR unsupported, alone", with(test::display("x"), [](Display& d) { d.hdr = HDRStatus::unsupported; }),
         {.hasGroups = true},
         V{.options = true, .resolutions = true, .power = true, .powerFootnote = true, .actions = true}},
    };
    // The case's what text is printed on failure, so the failing row of the matrix can be found.
    for (const auto& c : cases) EXPECT_EQ(MenuDetailRules::visibility(c.display, c.facts), c.expected) << c.what;
}

TEST(MenuDetailRules, MirrorChoicesLeaveOutDisplaysThatMirror) {
    Preferences preferences;
    preferences.displayNames["b"] = "Left";
    const std::vector<Display> all{test::display("a"), test::display("b"),
                                   with(test::display("c"), [](Display& d) { d.mirrorSourceID = "d"; }),
                                   with(test::display("e"), [](Display& d) { d.isEnabled = false; })};
    // Of the four displays, asking for the others of "a" keeps two. The enabled mirroring display
    // "c" and the off display "e" do not both count.
    const auto others = MenuDetailRules::others(all, "a");
    ASSERT_EQ(others.size(), 2u);
    // The choices start with "Off" and an empty ID, and list only "b", under its preferred name
    // "Left".
    const std::vector<MenuDetailRules::MirrorChoice> expected{{"Off", ""}, {"Left", "b"}};
    EXPECT_EQ(MenuDetailRules::mirrorChoices(others, preferences), expected);
    EXPECT_EQ(MenuDetailRules::subtitle(test::builtIn()), "Main display");
}

// Nine groups: four HiDPI then five standard, in descending size.
Display nineGroups(size_t currentIndex) {
    // A display whose modes are replaced by nine groups, with the current mode picked by index.
    // The index must be below nine.
    Display d = test::display("x");
    d.modes.clear();
    // A height of w × 9 / 16 gives the HiDPI sizes 2560 × 1440 down to 1920 × 1080.
    for (int64_t w : {2560, 2304, 2048, 1920}) d.modes.push_back(test::hiDPIMode(w, w * 9 / 16));
    // A height of w × 10 / 16 gives the standard sizes 1680 × 1050 down to 1024 × 640.
    for (int64_t w : {1680, 1600, 1440, 1280, 1024}) d.modes.push_back(test::mode(w, w * 10 / 16));
    d.currentMode = d.modes[currentIndex];
    return d;
}

// Turns the choice titles into std::string so that whole lists can be compared in one expectation.
std::vector<std::string> titles(const std::vector<MenuResolutionRules::Choice>& choices) {
    std::vector<std::string> result;
    for (const auto& choice : choices) result.push_back(choice.title.toStdString());
    return result;
}

// Without favourites the tiles are the first five groups plus the current one, 1280 × 800, which
// goes last and is marked active. That makes six tiles.
TEST(MenuResolutionRules, TilesKeepTheCurrentGroupAndFavourites) {
    const Display display = nineGroups(7);  // 1280 × 800, the 8th
    const auto tiles = MenuResolutionRules::resolutionChoices(display, {});
    EXPECT_EQ(titles(tiles), (std::vector<std::string>{"2560 × 1440", "2304 × 1296", "2048 × 1152", "1920 × 1080",
                                                        "1680 × 1050", "1280 × 800"}));
    EXPECT_TRUE(tiles.back().active);
    EXPECT_EQ(tiles.front().detail, "HiDPI");
    EXPECT_EQ(tiles.back().detail, "Standard");
    // The link appears only when the tiles show fewer modes than exist: 6 of 9 gives "All 9
    // resolutions…", and 6 of 6 gives none.
    EXPECT_EQ(MenuResolutionRules::allResolutionsLink(tiles.size(), 9), "All 9 resolutions…");
    EXPECT_FALSE(MenuResolutionRules::allResolutionsLink(6, 6));

    Preferences favourites;
    favourites.favoriteModes["x"] = {display.modes[8], display.modes[1]};
    // Favourites come first in the order they were saved (2304, then 1024). The rest follow in
    // order, and the current group is still kept, for six tiles in all.
    const auto favoured = MenuResolutionRules::resolutionChoices(display, favourites);
    EXPECT_EQ(titles(favoured), (std::vector<std::string>{"2304 × 1296", "1024 × 640", "2560 × 1440", "2048 × 1152",
                                                          "1920 × 1080", "1280 × 800"}));
}

// The chips list the rates of the current size in the order of its modes, and the current rate's
// chip is active.
TEST(MenuResolutionRules, RefreshChipsAndColumns) {
    Display d = test::display("x");
    d.modes = {test::mode(1920, 1080, 144), test::mode(1920, 1080, 120), test::mode(1920, 1080, 60)};
    d.currentMode = d.modes[1];
    auto chips = MenuResolutionRules::refreshChoices(d, kEnglish);
    EXPECT_EQ(titles(chips), (std::vector<std::string>{"144 Hz", "120 Hz", "60 Hz"}));
    EXPECT_TRUE(chips[1].active);
    EXPECT_EQ(MenuResolutionRules::refreshColumns(chips), 3);
    // With one title ten characters long, the grid drops from three columns to two.
    chips[0].title = "48–144 VRR";  // ten characters
    EXPECT_EQ(MenuResolutionRules::refreshColumns(chips), 2);

    d.modes = {test::mode(1920, 1080, 60)};
    d.currentMode = d.modes[0];
    // A size with one rate offers no chips.
    EXPECT_TRUE(MenuResolutionRules::refreshChoices(d, kEnglish).empty());  // a single mode
}

// A display with its native 1440 × 900 mode and two HiDPI scaled modes, running either the native
// mode or the 1728 × 1080 scaled mode.
Display withMoreSpace(bool runningScaled) {
    Display d = test::display("x");
    DisplayMode native = test::mode(1440, 900);
    DisplayMode scaled = test::hiDPIMode(1728, 1080);
    // Distinct IDs let the tests check which mode a tile would send.
    scaled.id = "scaled:1728x1080";
    DisplayMode wider = test::hiDPIMode(1920, 1200);
    wider.id = "scaled:1920x1200";
    // The modes are stored out of size order, but the tiles below come out ascending by width.
    d.modes = {native, wider, scaled};
    d.currentMode = runningScaled ? scaled : native;
    return d;
}

// Returns three tiles for the native size and the two scaled sizes.
TEST(MenuResolutionRules, MoreSpaceTiles) {
    const auto plain = MenuResolutionRules::moreSpaceChoices(withMoreSpace(false));
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(titles(plain), (std::vector<std::string>{"1440 × 900", "1728 × 1080", "1920 × 1200"}));
    EXPECT_EQ(plain[0].detail, "Text 100%");
    // The text scale is the native width over the tile's width: 1440 / 1728 ≈ 0.833, shown as 83%.
    EXPECT_EQ(plain[1].detail, "Text 83%");
    EXPECT_TRUE(plain[0].active);
    // The active tile carries no mode, so clicking it sends nothing.
    EXPECT_FALSE(plain[0].mode) << "clicking the size already running sends nothing";
    EXPECT_EQ(plain[1].mode->id, "scaled:1728x1080");

    const Display scaled = withMoreSpace(true);
    const auto fromScaled = MenuResolutionRules::moreSpaceChoices(scaled);
    // While a scaled mode runs, the native tile is titled "Off" and sends the native mode. The
    // rotation, refresh and resolution controls step aside.
    EXPECT_EQ(fromScaled[0].title, "Off");
    EXPECT_FALSE(fromScaled[0].active);
    EXPECT_EQ(fromScaled[0].mode->id, "1440x900@60");
    EXPECT_TRUE(fromScaled[1].active);
    EXPECT_FALSE(MenuResolutionRules::rotationEnabled(scaled));
    EXPECT_TRUE(MenuResolutionRules::refreshChoices(scaled).empty());
    for (const auto& tile : MenuResolutionRules::resolutionChoices(scaled, {})) EXPECT_FALSE(tile.active);
}

// A rotation is shown as the nearest multiple of 90: 44 becomes 0 and 269.7 becomes 270. More
// Space is offered only when the shown rotation is 0.
TEST(MenuResolutionRules, RotationDecidesMoreSpaceAndThePickedSegment) {
    struct Case {
        double rotation;
        int64_t shown;
        bool moreSpace;
    } cases[] = {{0, 0, true}, {90, 90, false}, {44, 0, true}, {269.7, 270, false}, {180.4, 180, false}};
    for (const auto& c : cases) {
        Display d = withMoreSpace(false);
        d.rotation = c.rotation;
        EXPECT_EQ(MenuResolutionRules::shownRotation(c.rotation), c.shown) << c.rotation;
        EXPECT_EQ(MenuResolutionRules::showsMoreSpace(d), c.moreSpace) << c.rotation;
    }
}

}  // namespace
}  // namespace lumenta
