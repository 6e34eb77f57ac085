// Windows at a fractional scale. Run by the ctest entry app_fractional_screen,
// whose one offscreen screen is 1366 × 768 pixels at scale 1.5 (911 × 512
// points); skipped on any other screen.
#include "LumentaApp/Kit/ScreenFit.h"
#include "LumentaApp/Shell/MainScene.h"
#include "tests/app/support/MainWindowRig.h"
#include "tests/app/support/StoreHarness.h"

#include <QApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>

namespace lumenta {
namespace {

using test::StoreHarness;

constexpr double kScale = 1.5;
const QRect kPixels(0, 0, 1366, 768);

bool onTheLaptopScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->devicePixelRatio() == kScale && screen->availableGeometry() == QRect(0, 0, 911, 512);
}

// A length in points as pixels, rounded as Qt rounds a window's geometry.
int pixels(int points) { return static_cast<int>(std::lround(points * kScale)); }
// The most pixels a frame side read as `points` can have.
int mostPixels(int points) { return static_cast<int>(std::ceil((points + 0.5) * kScale)) - 1; }

TEST(FractionalScreen, TheMainWindowsFrameEndsInsideTheScreensPixels) {
    if (!onTheLaptopScreen()) GTEST_SKIP() << "needs the screen of app_fractional_screen";
    test::MainWindowRig rig({StoreHarness::builtInDisplay(), StoreHarness::external("ext")});
    MainScene window([&rig] { return rig.view.release(); });
    window.show();
    test::MainWindowRig::settle();
    // The frame in points; its sides may have up to half a point more in pixels.
    const QMargins frame = ScreenFit::frameOf(window);
    const QRect g = window.geometry();
    const int left = pixels(g.x()) - mostPixels(frame.left());
    const int top = pixels(g.y()) - mostPixels(frame.top());
    const int right = pixels(g.x()) + pixels(g.width()) + mostPixels(frame.right());
    const int bottom = pixels(g.y()) + pixels(g.height()) + mostPixels(frame.bottom());
    EXPECT_GE(left, kPixels.left());
    EXPECT_GE(top, kPixels.top());
    EXPECT_LE(right, kPixels.left() + kPixels.width()) << g.x() << " + " << g.width() << " points";
    EXPECT_LE(bottom, kPixels.top() + kPixels.height()) << g.y() << " + " << g.height() << " points";
    // It still takes the screen's room, less what the rounding costs.
    EXPECT_GE(g.width() + frame.left() + frame.right(), 911 - 1);
    EXPECT_GE(g.height() + frame.top() + frame.bottom(), 512 - 1);
    EXPECT_LE(window.minimumWidth(), g.width());
    EXPECT_LE(window.minimumHeight(), g.height());
}

}  // namespace
}  // namespace lumenta
