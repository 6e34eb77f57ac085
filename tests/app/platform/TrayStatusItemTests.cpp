/*
 * Checks TrayStatusItem, which holds a QSystemTrayIcon as a child. Every tray activation except a
 * middle click must become one pressed signal. Its icon must hold both clearly light and clearly
 * dark pixels and be drawn again when the application palette changes. Its countdown must come out
 * whole at the 16, 22 and 24 pixel tray sizes. A last test checks that SimulatedStatusItem's title
 * font gives all ten digits one advance during a countdown, so the item keeps its width from
 * second to second.
 */
#include "LumentaApp/QtPlatform/SimulatedStatusItem.h"
#include "LumentaApp/QtPlatform/StatusItemAppearance.h"
#include "LumentaApp/QtPlatform/TrayStatusItem.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

TEST(TrayStatusItem, EveryPressCountsHoweverQuick) {
    TrayStatusItem item;
    // The tray icon is found among the item's children so the test can emit its activated signal
    // as the system would.
    auto* tray = item.findChild<QSystemTrayIcon*>();
    ASSERT_NE(tray, nullptr);
    QSignalSpy pressed(&item, &StatusItem::pressed);
    emit tray->activated(QSystemTrayIcon::Trigger);
    // Trigger, DoubleClick and Context each count, so three activations give three presses; the
    // MiddleClick after them leaves the count at 3.
    emit tray->activated(QSystemTrayIcon::DoubleClick);  // the second of two quick presses
    emit tray->activated(QSystemTrayIcon::Context);
    EXPECT_EQ(pressed.count(), 3);
    emit tray->activated(QSystemTrayIcon::MiddleClick);
    EXPECT_EQ(pressed.count(), 3);
}

// Pixels of the icon that are clearly light and clearly dark.
std::pair<int, int> lightAndDark(const QIcon& icon) {
    // The icon is drawn at 32 pixels, and only one image is examined.
    const QImage image = icon.pixmap(32, 32).toImage();
    int light = 0;
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pixels with alpha under 160 are skipped so that faint edges and transparency count
            // as neither light nor dark.
            if (c.alpha() < 160) continue;
            // Lightness above 200 counts as light and below 60 as dark; the range between counts
            // as neither.
            if (c.lightness() > 200) ++light;
            if (c.lightness() < 60) ++dark;
        }
    }
    return {light, dark};
}

TEST(TrayStatusItem, ReadsOnLightAndDarkBarsAndFollowsThePalette) {
    const QPalette original = QApplication::palette();
    TrayStatusItem item;
    item.apply(StatusItemAppearance::forPendingSeconds(std::nullopt));
    const auto [light, dark] = lightAndDark(item.icon());
    EXPECT_GT(light, 0) << "a halo or ink that shows on a dark bar";
    EXPECT_GT(dark, 0) << "a halo or ink that shows on a light bar";

    // The image is kept before the palette changes so it can be compared with one drawn
    // afterwards.
    const QImage before = item.icon().pixmap(32, 32).toImage();
    QPalette swapped = original;
    // The window text colour is flipped to white if it was dark (lightness under 128) and to black
    // otherwise, so it always changes.
    swapped.setColor(QPalette::WindowText, original.color(QPalette::WindowText).lightness() < 128 ? Qt::white : Qt::black);
    QApplication::setPalette(swapped);
    const QImage after = item.icon().pixmap(32, 32).toImage();
    // The palette is put back at once so the tests that follow see the original.
    QApplication::setPalette(original);
    EXPECT_NE(before, after) << "drawn again for the new palette";
}

// A tray shows the icon in a cell of 16 to 24 pixels: each size is drawn for
// itself (a scaled-down 32-pixel drawing blurs the digits), and the countdown
// spans most of the cell's width without being cut at either side.
TEST(TrayStatusItem, DrawsEachTraySizeWithTheCountdownWhole) {
    TrayStatusItem item;
    for (const int64_t seconds : {20, 9, 0}) {
        item.apply(StatusItemAppearance::forPendingSeconds(seconds));
        // availableSizes lists the sizes the icon holds its own pixmaps for, which must include
        // 16, 22 and 24.
        const QList<QSize> sizes = item.icon().availableSizes();
        for (const int side : {16, 22, 24}) {
            SCOPED_TRACE(testing::Message() << seconds << " s at " << side);
            EXPECT_TRUE(sizes.contains(QSize(side, side)));
            const QImage image = item.icon().pixmap(side, side).toImage();
            // The columns with ink in the lower half, where the title is.
            int left = side;
            // Left starts past the last column and right before the first, so a lower half with no
            // ink passes both edge checks and fails only the width check, e.g. -16 columns at side
            // 16.
            int right = -1;
            for (int y = side / 2; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    // Alpha under 128 counts as no ink, so faint edge pixels do not widen the
                    // span.
                    if (qAlpha(image.pixel(x, y)) < 128) continue;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
            // Columns 0 and side-1 must stay blank, which leaves a margin of at least one pixel on
            // each side.
            EXPECT_GT(left, 0) << "cut at the left";
            EXPECT_LT(right, side - 1) << "cut at the right";
            // With 0 seconds the title is " !" rather than digits, so only positive counts must
            // span half the cell, e.g. at least 8 columns at side 16.
            if (seconds > 0) {
                EXPECT_GE(right - left + 1, side / 2) << "digits large enough to read";
            }
        }
    }
}

TEST(StatusItem, TheCountdownUsesDigitsOfOneWidth) {
    SimulatedStatusItem item;
    item.apply(StatusItemAppearance::forPendingSeconds(std::nullopt));
    // With nothing pending the title font is not fixed pitch, so the one-width digits apply only
    // during a countdown.
    EXPECT_FALSE(QFontInfo(item.titleFont(QApplication::font())).fixedPitch());
    item.apply(StatusItemAppearance::forPendingSeconds(17));
    ASSERT_TRUE(item.monospacedDigits());
    // titleFont derives the title font from the given base font; each digit from 0 to 9 must
    // advance as far as '0'.
    const QFontMetrics digits(item.titleFont(QApplication::font()));
    for (const QChar digit : QStringLiteral("0123456789")) {
        EXPECT_EQ(digits.horizontalAdvance(digit), digits.horizontalAdvance(QLatin1Char('0')))
            << "digit " << digit.toLatin1() << " in " << QFontInfo(item.titleFont(QApplication::font())).family().toStdString();
    }
    // 17 and 11 have the same number of digits, so with equal digit widths the size hint must not
    // change between them.
    const int wide = item.window()->sizeHint().width();
    item.apply(StatusItemAppearance::forPendingSeconds(11));
    EXPECT_EQ(item.window()->sizeHint().width(), wide) << "the item does not jump as the seconds change";
}

}  // namespace
}  // namespace lumenta
