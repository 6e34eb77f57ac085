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

// Where a fractional scale rounds a window a pixel past the screen. The
// expected rectangles are worked out by hand from Qt's mapping: a position
// scaled from the screen's top-left and a size, each rounded to the nearest
// pixel; a frame side or an area reported in points may hold any pixels that
// round to it.
TEST(ScreenFit, AtAFractionalScaleTheFramesDevicePixelsStayInsideTheArea) {
    // Borders of one point, a title bar of 15 and a handle of 3 below, as a
    // window manager's frame of 1, 22 and 5 pixels reads at 1.5.
    const QMargins frame(1, 15, 1, 3);
    struct Case {
        const char* name;
        QRect window;
        QRect area;
        ScreenFit::DeviceScale scale;
        QRect expected;
    } cases[] = {
        {"scale 1: as placed", {1, 15, 1364, 750}, {0, 0, 1366, 768}, {{0, 0}, 1}, {1, 15, 1364, 750}},
        // 1366 × 768 pixels read as 911 × 512 points. The window filling the
        // room ends at pixel 2 + 1364 on the right (plus a border of up to 2)
        // and at 23 + 741 below (plus up to 5): a point less each way holds.
        {"1366 × 768 at 1.5, filling the room", {1, 15, 909, 494}, {0, 0, 911, 512}, {{0, 0}, 1.5},
         {1, 15, 908, 493}},
        {"1366 × 768 at 1.5, with room to spare: as placed", {101, 15, 700, 400}, {0, 0, 911, 512}, {{0, 0}, 1.5},
         {101, 15, 700, 400}},
        // Pixels 30 to 768 (a 30-pixel panel on top) read as 20 to 512.
        {"a panel on top, at its lower edge: moved up", {1, 112, 700, 397}, {0, 20, 911, 492}, {{0, 0}, 1.5},
         {1, 111, 700, 397}},
        // A second screen to the right of a first of 1920 pixels: its points
        // count from 1920 too.
        {"a screen right of another", {1921, 15, 909, 494}, {1920, 0, 911, 512}, {{1920, 0}, 1.5},
         {1921, 15, 908, 493}},
        // At 2 every point is two pixels, but an odd pixel size rounds up:
        // 1367 × 769 pixels read as 684 × 385 points.
        {"an odd pixel size at 2", {1, 15, 682, 367}, {0, 0, 684, 385}, {{0, 0}, 2}, {1, 15, 681, 366}},
        // A frame larger than the area: as placed, its top and left inside.
        {"no room for the frame", {1, 15, 2000, 1000}, {0, 0, 911, 512}, {{0, 0}, 1.5}, {1, 15, 2000, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenFit::insideDevicePixels(c.window, frame, c.area, c.scale), c.expected);
    }
}

// A window manager's frame of whole pixels, read in points as Qt reads it (each
// side rounded to the nearest point), on a 1366 × 768 screen with a panel on
// top, at every common scale. Above scale 2 a border of one pixel reads as no
// point at all, yet it still takes its pixel.
TEST(ScreenFit, AFrameOfWholePixelsStaysInsideTheWorkAreaAtEveryScale) {
    const QRect screenPixels(0, 0, 1366, 768);
    const QRect workPixels(0, 4, 1366, 764);  // a panel of 4 pixels on top
    const QMargins frames[] = {{1, 1, 1, 1}, {1, 24, 1, 1}};
    const double scales[] = {1, 1.25, 1.5, 1.75, 2, 2.25, 2.5, 2.75, 3};
    const auto toPoints = [](int pixels, double scale) { return qRound(pixels / scale); };
    for (const double scale : scales) {
        // Qt's points: the screen's size on its own, the work area from the screen's top-left.
        const QRect area(toPoints(workPixels.x(), scale), toPoints(workPixels.y(), scale),
                         toPoints(workPixels.width(), scale), toPoints(workPixels.height(), scale));
        const ScreenFit::DeviceScale device{screenPixels.topLeft(), scale};
        for (const QMargins& framePixels : frames) {
            const QMargins read(toPoints(framePixels.left(), scale), toPoints(framePixels.top(), scale),
                                toPoints(framePixels.right(), scale), toPoints(framePixels.bottom(), scale));
            // A frame read as no points at all is taken for one not there yet (frameOf).
            const QMargins frame = read.isNull() ? ScreenFit::frameAllowance() : read;
            const QSize room = ScreenFit::deviceRoom(frame, area, device);
            const QSize small(room.width() / 2, room.height() / 2);
            struct Placing {
                const char* name;
                QRect window;
            } placings[] = {
                {"filling the room", {area.topLeft() + QPoint(frame.left(), frame.top()), room}},
                {"at the top left", {area.topLeft(), small}},
                {"at the bottom right", {area.bottomRight() - QPoint(small.width(), small.height()), small}},
                {"centred", ScreenFit::centred(small, frame, area)},
            };
            for (const Placing& placing : placings) {
                SCOPED_TRACE(testing::Message() << "scale " << scale << ", a title bar of " << framePixels.top()
                                                << " pixels, " << placing.name);
                const QRect moved = ScreenFit::movedInside(placing.window, frame, area);
                const QRect placed = ScreenFit::insideDevicePixels(moved, frame, area, device);
                const QRect framed = device.toDevice(placed).marginsAdded(framePixels);
                EXPECT_TRUE(workPixels.contains(framed)) << "the frame's pixels " << framed.x() << ", " << framed.y()
                                                         << " to " << framed.right() << ", " << framed.bottom();
                // It keeps its size but for what the rounding costs.
                EXPECT_GE(placed.width(), placing.window.width() - 1);
                EXPECT_GE(placed.height(), placing.window.height() - 1);
            }
        }
    }
}

TEST(ScreenFit, ADeviceScaleMapsAsQtRoundsAndReadsAreasAndFramesCautiously) {
    const ScreenFit::DeviceScale scale{{0, 0}, 1.5};
    EXPECT_EQ(scale.toDevice({1, 15, 909, 494}), QRect(2, 23, 1364, 741));
    EXPECT_EQ(scale.toDevice({2, 16, 909, 494}), QRect(3, 24, 1364, 741));
    // 911 points are 1366 or 1367 pixels: the area surely holds 1366.
    EXPECT_EQ(scale.deviceArea({0, 0, 911, 512}), QRect(0, 0, 1366, 768));
    EXPECT_EQ(scale.deviceArea({0, 20, 911, 492}), QRect(0, 30, 1366, 738));
    // A border of 1 point is 1 or 2 pixels, a title bar of 15 up to 23.
    EXPECT_EQ(scale.deviceFrame({1, 15, 1, 3}), QMargins(2, 23, 2, 5));
    EXPECT_EQ(ScreenFit::DeviceScale{}.deviceFrame({1, 15, 1, 3}), QMargins(1, 15, 1, 3));
    // Above scale 2 a border of 0 points may be a pixel wide; no frame has none.
    const ScreenFit::DeviceScale large{{0, 0}, 2.25};
    EXPECT_EQ(large.deviceFrame({0, 10, 0, 0}), QMargins(1, 23, 1, 1));
    EXPECT_EQ(large.deviceFrame({}), QMargins());
    EXPECT_EQ(ScreenFit::DeviceScale{}.deviceArea({0, 20, 911, 492}), QRect(0, 20, 911, 492));
    // The room the main window may take: a point less each way at 1.5.
    EXPECT_EQ(ScreenFit::deviceRoom({1, 15, 1, 3}, {0, 0, 911, 512}, scale), QSize(908, 493));
    EXPECT_EQ(ScreenFit::deviceRoom({1, 15, 1, 3}, {0, 0, 1366, 768}, {}), QSize(1364, 750));
}

}  // namespace
}  // namespace lumenta
