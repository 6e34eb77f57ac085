/*
 * Checks the display page's pure rules without building any widgets. These cover which sections a
 * display's state calls for, and how MapLayout scales the desktop into the map and turns a drag
 * into a new origin. They also cover how ResolutionFilter searches, caps and describes resolution
 * groups. Inputs are built with the test builders, and each test compares the returned values
 * against the expected ones case by case.
 */
#include "LumentaApp/DisplayPage/MapLayout.h"
#include "LumentaApp/DisplayPage/PageSections.h"
#include "LumentaApp/DisplayPage/ResolutionFilter.h"
#include "tests/support/Builders.h"

#include <gtest/gtest.h>

#include <limits>

namespace lumenta {
namespace {

using Kind = PageSections::Kind;

// A HiDPI mode whose id is "scaled:" plus its width; adding one to a display brings in the More
// Space section.
DisplayMode scaled(int64_t width, int64_t height) {
    DisplayMode mode = test::hiDPIMode(width, height);
    mode.id = "scaled:" + std::to_string(width);
    return mode;
}

// PageSections::of takes the display, the count of connected displays and whether the session is
// simulated; an off display gets only header and details, and a lone real display gets hardware in
// place of arrangement.
TEST(PageSections, ShowsTheSectionsOfTheDisplaysState) {
    const Display off = test::with(test::display("a"), [](Display& d) { d.isEnabled = false; });
    const Display moreSpace = test::with(test::display("a"), [](Display& d) { d.modes.push_back(scaled(3008, 1692)); });
    struct Case {
        const char* name;
        Display display;
        size_t connected;
        bool simulated;
        std::vector<Kind> kinds;
    } cases[] = {
        {"off", off, 2, false, {Kind::header, Kind::details}},
        {"built-in", test::builtIn(), 2, false,
         {Kind::header, Kind::brightness, Kind::resolution, Kind::orientation, Kind::arrangement, Kind::details}},
        {"demo", test::display("a"), 2, true,
         {Kind::header, Kind::brightness, Kind::resolution, Kind::orientation, Kind::arrangement, Kind::details}},
        {"alone", test::display("a"), 1, false,
         {Kind::header, Kind::brightness, Kind::resolution, Kind::orientation, Kind::hardware, Kind::details}},
        {"more space", moreSpace, 1, false,
         {Kind::header, Kind::brightness, Kind::resolution, Kind::moreSpace, Kind::orientation, Kind::hardware,
          Kind::details}},
    };
    for (const Case& c : cases) EXPECT_EQ(PageSections::of(c.display, c.connected, c.simulated), c.kinds) << c.name;
}

// A display with the given origin and a current mode of the given size.
Display placed(const std::string& id, int32_t x, int32_t y, int64_t w, int64_t h) {
    return test::with(test::display(id), [&](Display& d) {
        d.origin = {.x = x, .y = y};
        d.currentMode = test::mode(w, h);
    });
}

// The map is 500 × 260 with a 16-pixel margin each side and each frame inset 2 pixels. For 1920 ×
// 1080 the width allows 468 / 1920, about 0.244, and the height allows 228 / 1080, about 0.211, so
// the smaller height ratio wins.
TEST(MapLayout, FitsTheDesktopIntoTheMapButForAMargin) {
    const QSizeF map(500, 260);
    {
        const MapLayout layout = MapLayout::make({placed("a", 0, 0, 1920, 1080)}, map);
        // Height is the tighter direction: (260 − 2 × 16) / 1080.
        EXPECT_DOUBLE_EQ(layout.scale, 228.0 / 1080);
        const QRectF frame = layout.frames.at("a");
        EXPECT_NEAR(frame.height(), 228 - 4, 1e-9);
        EXPECT_NEAR(frame.top(), 16 + 2, 1e-9);
        EXPECT_NEAR(frame.center().x(), 250, 1e-9);
    }
    {
        // A wide desktop fills the width instead: (500 − 2 × 16) / 5760.
        const MapLayout layout = MapLayout::make(
            {placed("a", 0, 0, 1920, 1080), placed("b", 1920, 0, 1920, 1080), placed("c", 3840, 0, 1920, 1080)}, map);
        // Three displays span 5760 wide: 468 / 5760 is about 0.081, below the height's 0.211, so
        // width now sets the scale.
        EXPECT_DOUBLE_EQ(layout.scale, 468.0 / 5760);
        EXPECT_NEAR(layout.frames.at("a").left(), 16 + 2, 1e-9);
        EXPECT_NEAR(layout.frames.at("c").right(), 500 - 16 - 2, 1e-9);
    }
    {
        // A map too small for its margins keeps half its room for them.
        const MapLayout layout = MapLayout::make({placed("a", 0, 0, 1920, 1080)}, QSizeF(40, 20));
        // With 20 pixels of height, half (10) is left for the desktop, giving 10 / 1080.
        EXPECT_DOUBLE_EQ(layout.scale, 10.0 / 1080);
    }
    {
        const MapLayout layout =
            MapLayout::make({placed("a", 0, 0, 1920, 1080), placed("b", 1920, 0, 1920, 1080)}, map);
        // Displays that touch on the desktop are drawn 4 apart on the map, 2 pixels of inset from
        // each frame.
        EXPECT_NEAR(layout.frames.at("b").left() - layout.frames.at("a").right(), 4, 1e-9);
    }
    {
        const MapLayout layout =
            MapLayout::make({placed("a", 0, 0, 1920, 1080), placed("tiny", 30000, 20000, 8, 8)}, map);
        // The desktop spans about 30000 × 21000, so scaled this display would be well under a
        // pixel; it still gets an 8 × 8 frame.
        EXPECT_DOUBLE_EQ(layout.frames.at("tiny").width(), 8);
        EXPECT_DOUBLE_EQ(layout.frames.at("tiny").height(), 8);
    }
    {
        const Display none = test::with(test::display("a"), [](Display& d) { d.currentMode.reset(); });
        const MapLayout layout = MapLayout::make({none}, map);
        // With no current mode there is nothing to lay out: scale is 0, no frames exist, and frame
        // returns an empty result.
        EXPECT_EQ(layout.scale, 0);
        EXPECT_TRUE(layout.frames.empty());
        EXPECT_FALSE(layout.frame({}, DisplaySize{.width = 10, .height = 10}));
    }
}

TEST(MapLayout, LandingSnapsAndRefusesOverflow) {
    const Display dragged = placed("b", 1920, 0, 1920, 1080);
    const std::vector<DisplayRect> others{{.x = 0, .y = 0, .width = 1920, .height = 1080}};
    MapLayout layout;
    layout.scale = 0.1;
    struct Case {
        const char* name;
        QPointF translation;
        double scale;
        std::optional<DisplayOrigin> landing;
    } cases[] = {
        {"near the edge snaps", {0.5, 0.8}, 0.1, DisplayOrigin{.x = 1920, .y = 0}},
        {"halves round away from zero", {-0.05, 0}, 0.1, DisplayOrigin{.x = 1920, .y = 0}},
        {"no scale", {10, 10}, 0, std::nullopt},
        {"translation past 32 bits", {3e9, 0}, 1, std::nullopt},
        {"origin past 32 bits", {double(std::numeric_limits<int32_t>::max()) - 100, 0}, 1, std::nullopt},
        {"tiny scale clamps the tolerance", {0, 0}, 1e-12, DisplayOrigin{.x = 1920, .y = 0}},
    };
    for (const Case& c : cases) {
        layout.scale = c.scale;
        EXPECT_EQ(MapLayout::landing(dragged, c.translation, layout, others), c.landing) << c.name;
    }
    const Display noMode = test::with(dragged, [](Display& d) { d.currentMode.reset(); });
    layout.scale = 0.1;
    EXPECT_FALSE(MapLayout::landing(noMode, {}, layout, others));
}

// The first group built from the given modes.
ResolutionGroup groupOf(const std::vector<DisplayMode>& modes) { return ResolutionGroup::groups(modes).front(); }

// Group order is whatever ResolutionGroup::groups returns. A blank search matches all groups, and
// the plain letter x does not stand in for ×. Case is ignored ("hidpi") and refresh rates are
// searchable ("60 Hz").
TEST(ResolutionFilter, SearchesTitlesCaseInsensitively) {
    const std::vector<ResolutionGroup> groups = ResolutionGroup::groups(
        {test::mode(1920, 1080, 60), test::hiDPIMode(1280, 720, 60), test::mode(2560, 1440, 144)});
    struct Case {
        const char* search;
        std::vector<std::string> titles;
    } cases[] = {
        {"   ", {"1280 × 720", "2560 × 1440", "1920 × 1080"}},
        {"1920x1080", {}},
        {"1920×1080", {"1920 × 1080"}},
        {"hidpi", {"1280 × 720"}},
        {"60 Hz", {"1280 × 720", "1920 × 1080"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> titles;
        for (const auto& group :
             ResolutionFilter::filtered(groups, ResolutionFilter::Scope::all, QString::fromUtf8(c.search), {}, "a"))
            titles.push_back(group.title());
        EXPECT_EQ(titles, c.titles) << c.search;
    }
}

// Eleven groups are capped to 8. A current group past the cap is added (9), while one already
// inside it adds nothing. A search of one space, the true flag, or a list of only 10 shows every
// group.
TEST(ResolutionFilter, CapsLongListsUntilLifted) {
    std::vector<DisplayMode> modes;
    for (int64_t i = 0; i < 11; ++i) modes.push_back(test::mode(1000 + 100 * i, 600 + 50 * i));
    const auto groups = ResolutionGroup::groups(modes);
    const auto filtered = ResolutionFilter::filtered(groups, ResolutionFilter::Scope::all, {}, {}, "a");
    using S = ResolutionFilter::Scope;
    EXPECT_EQ(ResolutionFilter::visible(filtered, S::all, {}, false, std::nullopt).size(), 8u);
    EXPECT_EQ(ResolutionFilter::visible(filtered, S::all, {}, false, groups.back()).size(), 9u);
    EXPECT_EQ(ResolutionFilter::visible(filtered, S::all, {}, false, groups.front()).size(), 8u);
    EXPECT_EQ(ResolutionFilter::visible(filtered, S::all, " ", false, std::nullopt).size(), 11u);
    EXPECT_EQ(ResolutionFilter::visible(filtered, S::all, {}, true, std::nullopt).size(), 11u);
    const std::vector<ResolutionGroup> ten(filtered.begin(), filtered.begin() + 10);
    EXPECT_EQ(ResolutionFilter::visible(ten, S::all, {}, false, std::nullopt).size(), 10u);
}

// A rate of 59.94 is shown rounded as 60 Hz, several rates for one size show the highest as "up
// to", and a rate of 0 leaves only the kind.
TEST(ResolutionFilter, EmptyMessagesAndDetails) {
    using S = ResolutionFilter::Scope;
    const auto groups = ResolutionGroup::groups({test::mode(1920, 1080)});
    EXPECT_EQ(ResolutionFilter::emptyMessage({}, S::all, {}), "macOS reports no selectable modes for this display.");
    EXPECT_EQ(ResolutionFilter::emptyMessage(groups, S::favorites, {}),
              "No favorites yet. Right-click a resolution to add it.");
    EXPECT_EQ(ResolutionFilter::emptyMessage(groups, S::favorites, "x"), "No resolutions match.");
    EXPECT_EQ(ResolutionFilter::detail(groupOf({test::hiDPIMode(1280, 720, 59.94)})), "HiDPI · 60 Hz");
    EXPECT_EQ(ResolutionFilter::detail(groupOf({test::mode(1920, 1080, 144), test::mode(1920, 1080, 60)})),
              "Standard · up to 144 Hz");
    EXPECT_EQ(ResolutionFilter::detail(groupOf({test::mode(1920, 1080, 0)})), "Standard");
}

}  // namespace
}  // namespace lumenta
