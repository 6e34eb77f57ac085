/*
 * Checks DisplayRect, an int32 origin and size. The tests cover building one from an origin and a
 * size, reading its far edges, and the symmetric intersects and touches predicates. Far edges are
 * compared as 64-bit values, so rectangles reaching past the int32 range still compare exactly.
 */
#include "DisplayCore/Geometry/DisplayRect.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace lumenta {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(DisplayRect, FromOriginAndSizeAndFarEdges) {
    const auto rect = DisplayRect::from({.x = -1512, .y = 20}, {.width = 1512, .height = 982});
    EXPECT_EQ(rect, (DisplayRect{.x = -1512, .y = 20, .width = 1512, .height = 982}));
    // maxX is -1512 + 1512 = 0 and maxY is 20 + 982 = 1002.
    EXPECT_EQ(rect.maxX(), 0);
    EXPECT_EQ(rect.maxY(), 1002);
    EXPECT_EQ(rect.size(), (DisplaySize{.width = 1512, .height = 982}));
    // Far edges beyond the 32-bit range stay exact.
    const DisplayRect far{.x = kMax, .y = kMax, .width = kMax, .height = kMax};
    EXPECT_EQ(far.maxX(), int64_t{kMax} * 2);
    EXPECT_EQ(far.maxY(), int64_t{kMax} * 2);
}

// Each case is checked in both argument orders. Touching means sharing an edge segment of positive
// length without overlap. So a shared corner counts as neither, and a one-point overlap intersects
// without touching.
TEST(DisplayRect, IntersectsAndTouches) {
    struct Case {
        std::string name;
        DisplayRect a, b;
        bool intersects, touches;
    };
    const DisplayRect square{.x = 0, .y = 0, .width = 100, .height = 100};
    const Case cases[] = {
        {"side by side", square, {.x = 100, .y = 0, .width = 100, .height = 100}, false, true},
        {"side by side, other first", {.x = -50, .y = 90, .width = 50, .height = 100}, square, false, true},
        {"stacked below", square, {.x = 30, .y = 100, .width = 10, .height = 10}, false, true},
        {"stacked above", square, {.x = 99, .y = -5, .width = 10, .height = 5}, false, true},
        {"corner only", square, {.x = 100, .y = 100, .width = 50, .height = 50}, false, false},
        {"corner only, above left", square, {.x = -50, .y = -50, .width = 50, .height = 50}, false, false},
        {"one point of overlap", square, {.x = 99, .y = 0, .width = 100, .height = 100}, true, false},
        {"contained", square, {.x = 10, .y = 10, .width = 10, .height = 10}, true, false},
        {"identical", square, square, true, false},
        {"apart", square, {.x = 101, .y = 0, .width = 100, .height = 100}, false, false},
        // Zero-sized rectangles never share an edge of positive length.
        {"empty on the edge", square, {.x = 100, .y = 10, .width = 0, .height = 0}, false, false},
        // Absurd rectangles near the 32-bit limits compare exactly.
        {"far edges beyond the range",
         {.x = kMax - 1, .y = 0, .width = kMax, .height = 10},
         {.x = kMax, .y = 5, .width = kMax, .height = 10},
         true,
         false},
        {"meeting at the lowest coordinate",
         {.x = kMin, .y = kMin, .width = kMax, .height = kMax},
         {.x = -1, .y = kMin, .width = kMax, .height = kMax},
         false,
         true},
        {"lowest and highest", {.x = kMin, .y = kMin, .width = 1, .height = 1}, {.x = kMax, .y = kMax, .width = kMax,
                                                                                  .height = kMax}, false, false},
        {"negative sizes", {.x = kMax, .y = kMax, .width = kMin, .height = kMin}, square, false, false},
    };
    // In "meeting at the lowest coordinate" the first rectangle ends at kMin + kMax = -1, where
    // the second starts, over the same rows, so they touch. In "far edges beyond the range" the x
    // spans from kMax - 1 and from kMax overlap, as do rows 0 to 10 and 5 to 15.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.intersects(c.b), c.intersects);
        EXPECT_EQ(c.b.intersects(c.a), c.intersects);
        EXPECT_EQ(c.a.touches(c.b), c.touches);
        EXPECT_EQ(c.b.touches(c.a), c.touches);
    }
}

}  // namespace
}  // namespace lumenta
