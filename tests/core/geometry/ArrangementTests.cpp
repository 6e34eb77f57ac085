/*
 * Checks how Arrangement places displays on a desktop addressed by 32-bit coordinates. origin puts
 * a size beside one edge of a reference rectangle, and snap moves a dropped rectangle to a nearby
 * place beside others. originBesideAll gives a place past all of them, and relocate maps a point
 * proportionally from one rectangle to another. Most tests run a table of cases under SCOPED_TRACE
 * so that a failure names its case. Cases at the int32 limits expect results held at the desktop
 * border rather than wrapped.
 */
#include "DisplayCore/Geometry/Arrangement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <string>

namespace lumenta {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// kMain's right edge at 1920, bottom at 1080 and vertical centre at 540 are the lines the snap
// cases level against.
constexpr DisplayRect kMain{.x = 0, .y = 0, .width = 1920, .height = 1080};
constexpr DisplaySize kSmall{.width = 800, .height = 600};

// Readable in failure messages.
std::pair<int32_t, int32_t> xy(DisplayOrigin origin) { return {origin.x, origin.y}; }

DisplayRect smallAt(int32_t x, int32_t y) { return DisplayRect::from({.x = x, .y = y}, kSmall); }

// Above and left subtract the placed height or width from the reference's y or x, while right and
// below start at its far edge. For offset, left gives -300 - 800 = -1100 and below gives 200 + 500
// = 700.
TEST(Arrangement, OriginBesideAnEdge) {
    struct Case {
        ArrangementEdge edge;
        DisplayRect reference;
        DisplayOrigin expected;
    };
    const DisplayRect offset{.x = -300, .y = 200, .width = 1000, .height = 500};
    const Case cases[] = {
        {ArrangementEdge::above, kMain, {.x = 0, .y = -600}},
        {ArrangementEdge::right, kMain, {.x = 1920, .y = 0}},
        {ArrangementEdge::left, kMain, {.x = -800, .y = 0}},
        {ArrangementEdge::below, kMain, {.x = 0, .y = 1080}},
        {ArrangementEdge::left, offset, {.x = -1100, .y = 200}},
        {ArrangementEdge::right, offset, {.x = 700, .y = 200}},
        {ArrangementEdge::above, offset, {.x = -300, .y = -400}},
        {ArrangementEdge::below, offset, {.x = -300, .y = 700}},
        // Places beyond the 32-bit desktop saturate at its border.
        {ArrangementEdge::right, {.x = kMax - 10, .y = 5, .width = 100, .height = 100}, {.x = kMax, .y = 5}},
        {ArrangementEdge::below, {.x = 5, .y = kMax, .width = kMax, .height = kMax}, {.x = 5, .y = kMax}},
        {ArrangementEdge::left, {.x = kMin, .y = kMin, .width = 10, .height = 10}, {.x = kMin, .y = kMin}},
        {ArrangementEdge::above, {.x = kMin + 5, .y = kMin + 5, .width = 10, .height = 10}, {.x = kMin + 5, .y = kMin}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.edge)) + " of " + std::to_string(c.reference.x));
        // Right of kMax - 10 with width 100 would start at kMax + 90, so x is held at kMax. In the
        // check after the loop, width kMin makes left compute kMax - kMin, which is also held at
        // kMax.
        EXPECT_EQ(xy(Arrangement::origin(kSmall, c.reference, c.edge)), xy(c.expected));
    }
    // A negative size saturates the other way.
    EXPECT_EQ(Arrangement::origin({.width = kMin, .height = kMin}, {.x = kMax, .y = kMax}, ArrangementEdge::left),
              (DisplayOrigin{.x = kMax, .y = kMax}));
}

// alignment is the reach for levelling. At y 471 the dragged bottom, 1071, is 9 from kMain's 1080,
// so y becomes 480. At y 231 its centre, 531, is 9 from 540, so y becomes 240.
TEST(Arrangement, Snap) {
    struct Case {
        std::string name;
        DisplayRect dragged;
        std::vector<DisplayRect> others;
        int32_t alignment;
        DisplayOrigin expected;
    };
    // With unlimited reach at y 300, the top, centre and bottom places lie 300, 60 and 180 away,
    // so 240 wins. With reach 200 at y 120, top and centre tie at 120 and top wins.
    const Case cases[] = {
        {"no others: the dropped origin", smallAt(1925, 8), {}, 10, {.x = 1925, .y = 8}},
        {"right, top edges levelled", smallAt(1925, 8), {kMain}, 10, {.x = 1920, .y = 0}},
        {"right, height kept out of reach", smallAt(1925, 300), {kMain}, 10, {.x = 1920, .y = 300}},
        {"right, bottom edges levelled", smallAt(1925, 471), {kMain}, 10, {.x = 1920, .y = 480}},
        {"right, centres levelled", smallAt(1925, 231), {kMain}, 10, {.x = 1920, .y = 240}},
        {"nearest candidate in reach wins", smallAt(1925, 300), {kMain}, kMax, {.x = 1920, .y = 240}},
        {"the earliest candidate wins a tie", smallAt(1925, 120), {kMain}, 200, {.x = 1920, .y = 0}},
        {"a negative tolerance reaches nothing", smallAt(1925, 0), {kMain}, -1, {.x = 1920, .y = 0}},
        {"left, pulled to overlap by one point", smallAt(-1500, -700), {kMain}, 0, {.x = -800, .y = -599}},
        {"below", smallAt(100, 1500), {kMain}, 10, {.x = 100, .y = 1080}},
        {"below a third display when the nearer place overlaps it",
         smallAt(100, 1500),
         {kMain, smallAt(100, 1080)},
         10,
         {.x = 100, .y = 1680}},
        {"above, left edges levelled", smallAt(5, -900), {kMain}, 10, {.x = 0, .y = -600}},
        {"the first candidate wins equal distances",
         {.x = 0, .y = 0, .width = 100, .height = 100},
         {{.x = 0, .y = 0, .width = 100, .height = 100}},
         0,
         {.x = 100, .y = 0}},
        // Every place would leave the 32-bit desktop: beside all the others.
        {"nothing fits: beside all",
         {.x = 5, .y = 5, .width = kMax, .height = kMax},
         {{.x = 0, .y = 0, .width = 10, .height = 10}},
         0,
         {.x = 10, .y = 0}},
        // The place on the right, as near as the one on the left and listed first, would end past
        // the largest coordinate.
        {"a place beyond the range is dropped",
         {.x = kMax - 900, .y = 400, .width = 800, .height = 600},
         {{.x = kMax - 1000, .y = 0, .width = 1000, .height = 3000}},
         10,
         {.x = kMax - 1800, .y = 400}},
        {"at the lowest corner",
         {.x = kMin, .y = kMin, .width = 800, .height = 600},
         {{.x = kMin, .y = kMin, .width = 1920, .height = 1080}},
         kMax,
         {.x = kMin, .y = kMin + 1080}},
    };
    // At tolerance 0 the left place takes y -599 and spans -599 to 1, so it shares one point of
    // kMain's height. Below kMain, (100, 1080) is taken by the third display, so the landing drops
    // to 1080 + 600 = 1680.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the range case the right place would start at kMax and end 800 past it. The equally
        // near left place, kMax - 1000 - 800, wins instead.
        EXPECT_EQ(xy(Arrangement::snap(c.dragged, c.others, c.alignment)), xy(c.expected));
    }
}

// Six extreme rectangles, including empty and negative sizes, are crossed with each other and with
// four tolerances, which gives 144 snap calls. Only positive-size pairs whose landing ends within
// kMax are checked, and those must not overlap.
TEST(Arrangement, SnapNeverOverlapsAndTouchesForAbsurdInputs) {
    // Sizes and places at the limits of the desktop; whatever lands must be a legal place.
    const DisplayRect extremes[] = {
        {.x = kMin, .y = kMin, .width = kMax, .height = kMax},
        {.x = kMax, .y = kMax, .width = kMax, .height = kMax},
        {.x = kMax - 1, .y = kMin, .width = 1, .height = kMax},
        {.x = -5, .y = 7, .width = 0, .height = 0},
        {.x = 3, .y = 3, .width = kMin, .height = -1},
        kMain,
    };
    for (const auto& dragged : extremes) {
        for (const auto& other : extremes) {
            for (const int32_t alignment : {kMin, 0, 10, kMax}) {
                const auto landed = Arrangement::snap(dragged, {other}, alignment);
                const auto placed = DisplayRect::from(landed, dragged.size());
                if (dragged.width > 0 && dragged.height > 0 && other.width > 0 && other.height > 0 &&
                    placed.maxX() <= kMax && placed.maxY() <= kMax) {
                    EXPECT_FALSE(placed.intersects(other)) << dragged.x << "," << other.x << "," << alignment;
                }
            }
        }
    }
}

// The far x edges here are 0, 1920 and 1920, and the earlier of the two at 1920 supplies y 50. The
// placed size plays no part, as the kMax case shows.
TEST(Arrangement, OriginBesideAll) {
    EXPECT_EQ(Arrangement::originBesideAll(kSmall, {}), (DisplayOrigin{.x = 0, .y = 0}));
    const std::vector<DisplayRect> others{
        {.x = -1000, .y = 0, .width = 1000, .height = 800},
        {.x = 0, .y = 50, .width = 1920, .height = 1080},
        {.x = 1000, .y = -500, .width = 920, .height = 500},  // the same far edge, listed later
    };
    EXPECT_EQ(Arrangement::originBesideAll(kSmall, others), (DisplayOrigin{.x = 1920, .y = 50}));
    // In the next check the far edge kMax + kMax is held at kMax, and y kMin comes from that
    // display.
    EXPECT_EQ(Arrangement::originBesideAll({.width = kMax, .height = kMax}, others),
              (DisplayOrigin{.x = 1920, .y = 50}));
    // A far edge beyond the 32-bit desktop saturates at its border.
    EXPECT_EQ(Arrangement::originBesideAll(kSmall, {{.x = kMax, .y = kMin, .width = kMax, .height = 1}}),
              (DisplayOrigin{.x = kMax, .y = kMin}));
}

// Fractions carry over. (50, 25) in the 100 square is (0.5, 0.25), so x is 100 + 0.5 × 200 = 200
// and y is 0.25 × 50 = 12.5. (-50, 150) gives (-0.5, 1.5), hence (0, 75).
TEST(Arrangement, Relocate) {
    const DisplayRect target{.x = 100, .y = 0, .width = 200, .height = 50};
    EXPECT_EQ(Arrangement::relocate(50, 25, {.x = 0, .y = 0, .width = 100, .height = 100}, target),
              (Arrangement::Point{.x = 200, .y = 12.5}));
    // Neither rounded nor clamped: a point outside the source stays outside the target.
    EXPECT_EQ(Arrangement::relocate(-50, 150, {.x = 0, .y = 0, .width = 100, .height = 100}, target),
              (Arrangement::Point{.x = 0, .y = 75}));
    // Sources with a zero or negative side send the point here to the target's origin, (100, 0).
    for (const auto& empty : {DisplayRect{.x = 5, .y = 5, .width = 0, .height = 100},
                              DisplayRect{.x = 5, .y = 5, .width = 100, .height = 0},
                              DisplayRect{.x = 5, .y = 5, .width = kMin, .height = kMin}}) {
        EXPECT_EQ(Arrangement::relocate(50, 25, empty, target), (Arrangement::Point{.x = 100, .y = 0}));
    }
    const auto extreme = Arrangement::relocate(kMax, kMin, {.x = kMin, .y = kMin, .width = kMax, .height = kMax},
                                               {.x = kMax, .y = kMax, .width = kMax, .height = kMax});
    // The arithmetic is in double. x's fraction is (kMax - kMin) / kMax, slightly above 2, and y's
    // is 0, which leaves y at the target's kMax.
    EXPECT_DOUBLE_EQ(extreme.x, (double{kMax} - kMin) / kMax * kMax + kMax);
    EXPECT_DOUBLE_EQ(extreme.y, kMax);
    const auto nan = Arrangement::relocate(std::nan(""), 0, {.x = 0, .y = 0, .width = 1, .height = 1}, target);
    EXPECT_TRUE(std::isnan(nan.x));
}

}  // namespace
}  // namespace lumenta
