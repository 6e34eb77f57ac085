/*
 * Tests PanelAnchor::topLeft with a table of item rectangles, visible areas and panel widths, plus
 * one case at the limits of int. From the expected values, the panel sits 4 below the item's
 * bottom and no higher than the visible top. It is also kept 6 in from the visible area's left and
 * right edges, and the right margin wins when the panel is wider than the area.
 */
#include "LumentaApp/QtPlatform/PanelAnchor.h"

#include <gtest/gtest.h>

#include <limits>

namespace lumenta {
namespace {

TEST(PanelAnchor, PlacesThePanelUnderTheItemInsideTheVisibleArea) {
    // A 1920 × 1080 screen whose visible area starts under a 24-point menu bar.
    const QRect visible(0, 24, 1920, 1056);
    struct Case {
        const char* name;
        QRect item;
        QRect visible;
        int width;
        QPoint expected;
    };
    // Take the right-edge case. An item at x 1800 with a 320-wide panel would end at 2120, past
    // 1920 − 6, so x becomes 1594. The "exactly fitting" case ends at 1594 + 320 = 1914, which is
    // precisely 1920 − 6, so it is not moved.
    const Case cases[] = {
        {"under the item's left edge", {1500, 0, 40, 24}, visible, 320, {1500, 28}},
        {"near the right edge: 6 from it", {1800, 0, 40, 24}, visible, 320, {1920 - 320 - 6, 28}},
        {"exactly fitting on the right", {1594, 0, 40, 24}, visible, 320, {1594, 28}},
        {"near the left edge: 6 from it", {2, 0, 40, 24}, visible, 320, {6, 28}},
        {"wider than the screen: the right margin wins", {100, 0, 40, 24}, {0, 24, 300, 700}, 320, {300 - 320 - 6, 28}},
        {"item below the top: 4 under it", {800, 300, 40, 24}, visible, 320, {800, 328}},
        {"item above the visible area: never above it", {800, -100, 40, 24}, visible, 320, {800, 24}},
        {"a screen to the left, at negative coordinates", {-300, -1080, 40, 24}, {-1920, -1056, 1920, 1056}, 320, {-326, -1052}},
        {"cursor anchor (no size)", {700, 500, 0, 0}, visible, 320, {700, 504}},
    };
    for (const auto& c : cases) EXPECT_EQ(PanelAnchor::topLeft(c.item, c.visible, c.width), c.expected) << c.name;
}

TEST(PanelAnchor, ExtremeCoordinatesDoNotOverflow) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // The item sits near INT_MAX and the visible area spans from INT_MIN with width INT_MAX, so
    // any sum of position and size exceeds int range.
    const QPoint point = PanelAnchor::topLeft(QRect(kMax - 10, kMax - 10, 5, 5), QRect(kMin, kMin, kMax, kMax), kMax);
    // In int arithmetic the right bound would wrap around; here it is clamped.
    EXPECT_EQ(point.x(), kMin);
    EXPECT_EQ(point.y(), kMax - 1);
}

}  // namespace
}  // namespace lumenta
