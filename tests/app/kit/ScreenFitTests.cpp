#include "LumentaApp/Kit/ScreenFit.h"

#include <gtest/gtest.h>

namespace lumenta {
namespace {

// A title bar of 24 and borders of 1, as a common window manager draws them.
const QMargins kFrame(1, 24, 1, 1);
const QSize kDefault(1040, 760);
const QSize kMinimum(860, 600);

TEST(ScreenFit, AWindowTakesItsSizeWhereItFitsElseTheLargestThatDoes) {
    struct Case {
        const char* name;
        QSize wanted;
        QMargins frame;
        QSize area;
        QSize fitted;
    } cases[] = {
        {"a large screen", kDefault, kFrame, {1920, 1056}, kDefault},
        {"exactly room for it", kDefault, kFrame, {1042, 785}, kDefault},
        {"1366 × 768 with a 24-pixel panel", kDefault, kFrame, {1366, 744}, {1040, 719}},
        {"1920 × 1080 at 1.5", kDefault, kFrame, {1280, 720}, {1040, 695}},
        {"1920 × 1080 at 2: below the minimum, the whole room", kDefault, kFrame, {960, 540}, {958, 515}},
        {"800 × 480: the whole room both ways", kDefault, kFrame, {800, 480}, {798, 455}},
        {"a size below the minimum is raised to it", {500, 400}, kFrame, {1920, 1056}, kMinimum},
        {"no frame", kDefault, {}, {1000, 700}, {1000, 700}},
        {"no room at all: one by one", kDefault, kFrame, {10, 10}, {8, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenFit::fittedSize(c.wanted, kMinimum, c.frame, c.area), c.fitted);
    }
}

TEST(ScreenFit, AWindowMovesTheLeastToBringItsFrameInside) {
    const QRect area(0, 24, 1366, 744);
    struct Case {
        const char* name;
        QRect window;
        QRect area;
        QPoint topLeft;
    } cases[] = {
        {"inside: stays", {100, 100, 800, 600}, area, {100, 100}},
        {"at the origin, its title bar under the panel", {0, 0, 800, 600}, area, {1, 48}},
        {"off the right and bottom edges", {1000, 500, 800, 600}, area, {1366 - 1 - 800, 24 + 744 - 1 - 600}},
        {"off the left edge", {-300, 100, 800, 600}, area, {1, 100}},
        {"larger than the area: its top and left stay inside", {300, 300, 1400, 800}, area, {1, 48}},
        {"a screen left of the primary", {-100, 50, 800, 600}, QRect(-1280, 0, 1280, 1024), {-1 - 800, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect moved = ScreenFit::movedInside(c.window, kFrame, c.area);
        EXPECT_EQ(moved.topLeft(), c.topLeft);
        EXPECT_EQ(moved.size(), c.window.size());
        if (c.window.width() + 2 <= c.area.width() && c.window.height() + 25 <= c.area.height()) {
            EXPECT_TRUE(c.area.contains(moved.marginsAdded(kFrame)));
        }
    }
}

TEST(ScreenFit, ACentredWindowHasItsFrameInTheMiddleOfTheArea) {
    const QRect area(0, 24, 1366, 744);
    const QRect placed = ScreenFit::centred({1040, 719}, kFrame, area);
    EXPECT_EQ(placed.marginsAdded(kFrame), QRect(162, 24, 1042, 744));
    // Larger than the area: the title bar stays reachable.
    EXPECT_EQ(ScreenFit::centred({2000, 1000}, kFrame, area).topLeft(), QPoint(1, 48));
}

}  // namespace
}  // namespace lumenta
