/*
 * Checks that StatusItemAppearance::forPendingSeconds turns an optional count of seconds into an
 * image, title, tooltip, image description and digit setting. It also checks that
 * SimulatedStatusItem shows such an appearance in its window, keeps its right edge pinned near the
 * top right of the primary screen as the title widens, and turns mouse presses into pressed
 * signals. Each test builds its own item.
 */
#include "LumentaApp/QtPlatform/SimulatedStatusItem.h"
#include "LumentaApp/QtPlatform/StatusItemAppearance.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

TEST(StatusItemAppearance, FollowsTheCountdown) {
    struct Case {
        std::optional<int64_t> pending;
        StatusItemImage image;
        const char* title;
        const char* toolTip;
    };
    // Nothing pending, 7 seconds left, 0 (a recovery needs the user), nothing pending again.
    const Case cases[] = {
        {std::nullopt, StatusItemImage::appIcon, "", "Lumenta"},
        {7, StatusItemImage::pendingClock, " 7s", "Display change reverts in 7 seconds"},
        {0, StatusItemImage::pendingClock, " !", "Display recovery needs attention"},
        {std::nullopt, StatusItemImage::appIcon, "", "Lumenta"},
        {20, StatusItemImage::pendingClock, " 20s", "Display change reverts in 20 seconds"},
        {-3, StatusItemImage::pendingClock, " !", "Display recovery needs attention"},
    };
    // One item serves every case in order, so a case with nothing pending that follows a countdown
    // checks that apply replaces the old title and tooltip rather than keeping them.
    SimulatedStatusItem item;
    for (const auto& c : cases) {
        // A value of 7 gives " 7s" with a leading space, while 0 and -3 both give " !" because no
        // seconds remain to show.
        const auto appearance = StatusItemAppearance::forPendingSeconds(c.pending);
        EXPECT_EQ(appearance.image, c.image);
        EXPECT_EQ(appearance.title, QString::fromUtf8(c.title));
        EXPECT_EQ(appearance.toolTip, QString::fromUtf8(c.toolTip));
        // The description depends only on whether a value is present, so 0 and -3 still count as
        // pending here.
        EXPECT_EQ(appearance.imageDescription, c.pending ? "Pending display change" : "Lumenta");
        EXPECT_EQ(appearance.monospacedDigits, c.pending.has_value());

        item.apply(appearance);
        EXPECT_EQ(item.title(), appearance.title);
        EXPECT_EQ(item.window()->toolTip(), appearance.toolTip);
        // The accessible name stays the same whatever the countdown shows.
        EXPECT_EQ(item.window()->accessibleName(), "Lumenta");
    }
}

TEST(SimulatedStatusItem, SitsAtTheTopRightAndGrowsToTheLeft) {
    SimulatedStatusItem item;
    item.show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect plain = item.geometry().value();
    EXPECT_EQ(plain.y(), screen.y());
    // The right edge sits kRightMargin in from the screen's right edge, so a wider title can only
    // move the left edge.
    EXPECT_EQ(plain.x() + plain.width(), screen.x() + screen.width() - SimulatedStatusItem::kRightMargin);

    // The spy is made before apply so that it catches the geometryChanged sent by the resize.
    QSignalSpy moved(&item, &StatusItem::geometryChanged);
    item.apply(StatusItemAppearance::forPendingSeconds(12));
    const QRect counting = item.geometry().value();
    EXPECT_GT(counting.width(), plain.width());
    // With 12 seconds the width grows, yet x plus width equals the plain case, so the item grew to
    // the left.
    EXPECT_EQ(counting.x() + counting.width(), plain.x() + plain.width());
    EXPECT_FALSE(moved.isEmpty());
}

TEST(SimulatedStatusItem, ReportsPressesOfEitherButtonOnThePress) {
    SimulatedStatusItem item;
    item.show();
    QSignalSpy pressed(&item, &StatusItem::pressed);
    // Left and right buttons each count once, on the press and not on the release; a middle press
    // is ignored, so the count stays at 2.
    QTest::mousePress(item.window(), Qt::LeftButton);
    EXPECT_EQ(pressed.size(), 1);
    QTest::mouseRelease(item.window(), Qt::LeftButton);
    EXPECT_EQ(pressed.size(), 1);
    QTest::mousePress(item.window(), Qt::RightButton);
    EXPECT_EQ(pressed.size(), 2);
    QTest::mousePress(item.window(), Qt::MiddleButton);
    EXPECT_EQ(pressed.size(), 2);
}

}  // namespace
}  // namespace lumenta
