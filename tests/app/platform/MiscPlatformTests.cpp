/*
 * Tests a handful of small Qt platform pieces: the status icon's drawing, the simulated status
 * item's window, the floating panel's rounded corners, the tray icon's title, the announcer's
 * accessible element and the activation policy's change signal. Each test builds its object,
 * renders or drives it, and then checks chosen pixels, sizes or emitted signals. Three helpers are
 * shared. inkCount counts visible pixels, keepPicture can save renders for a person to inspect,
 * and paletteWith makes the light and dark palettes.
 */
#include "LumentaApp/QtPlatform/ActivationPolicy.h"
#include "LumentaApp/QtPlatform/FloatingPanel.h"
#include "LumentaApp/QtPlatform/Announcer.h"
#include "LumentaApp/QtPlatform/SimulatedStatusItem.h"
#include "LumentaApp/QtPlatform/StatusIcon.h"
#include "LumentaApp/QtPlatform/TrayStatusItem.h"
#include "tests/app/support/ManualMainQueue.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

// Pixels with some ink in them.
int inkCount(const QImage& image) {
    // A pixel counts only when its alpha exceeds 40, so faint antialiased fringes are left out. A
    // fully transparent image gives 0.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) > 40 ? 1 : 0;
    return count;
}

// Saves a picture, four times enlarged on grey, when LUMENTA_TEST_PICTURES names
// a folder, so people can look at it.
void keepPicture(const QImage& image, const QString& name) {
    const QString folder = qEnvironmentVariable("LUMENTA_TEST_PICTURES");
    // With the variable unset, a normal test run writes no files.
    if (folder.isEmpty()) return;
    // The grey fill lets transparent parts of the picture show in the PNG. Drawing into
    // large.rect() stretches the image to four times its size.
    QImage large(image.size() * 4, QImage::Format_ARGB32);
    large.fill(QColor(128, 128, 128));
    QPainter painter(&large);
    painter.drawImage(large.rect(), image);
    painter.end();
    large.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QPalette paletteWith(const QColor& window, const QColor& text) {
    // Starting from the application palette means only the window and text roles differ between
    // cases.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

TEST(StatusIcon, DrawsTheScreenItsLitPartAndTheStand) {
    const QImage icon = StatusIcon::image(Qt::black);
    EXPECT_EQ(icon.size(), StatusIcon::kSize);
    // The icon is rendered at scale 8 and converted to ARGB32 so qAlpha reads real per-pixel
    // alpha. The lambda takes icon units, so inked(6, 6) reads pixel (48, 48), and alpha above 200
    // counts as solid ink.
    const QImage large = StatusIcon::image(Qt::black, 8).convertToFormat(QImage::Format_ARGB32);
    keepPicture(large, QStringLiteral("status-icon"));
    auto inked = [&](double x, double y) { return qAlpha(large.pixel(int(x * 8), int(y * 8))) > 200; };
    EXPECT_TRUE(inked(1.5, 6));     // the screen's left side
    EXPECT_TRUE(inked(6, 6));       // the lit part
    EXPECT_FALSE(inked(12, 6));     // the dark part of the screen
    EXPECT_TRUE(inked(9, 14.75));   // the stand
    EXPECT_FALSE(inked(9, 13));     // the gap between screen and stand
    EXPECT_FALSE(inked(0.2, 15.8)); // nothing outside
    // Absurd pixel ratios fall back to 1.
    EXPECT_EQ(StatusIcon::image(Qt::black, std::numeric_limits<double>::infinity()).size(), StatusIcon::kSize);
}

TEST(SimulatedStatusItem, DrawsItsImageAndTitleInBothPalettes) {
    struct Case {
        const char* name;
        QColor window, text;
    };
    const Case cases[] = {{"dark", QColor(30, 30, 32), QColor(235, 235, 235)},
                          {"light", QColor(236, 236, 236), QColor(20, 20, 20)}};
    for (const auto& c : cases) {
        SimulatedStatusItem item;
        item.window()->setPalette(paletteWith(c.window, c.text));
        item.show();
        // This is grabbed before any countdown is applied, so it is the narrow, title-less width.
        const QImage plain = item.window()->grab().toImage();
        // A pending countdown of 12 seconds adds a title, which must make the item wider than the
        // plain grab.
        item.apply(StatusItemAppearance::forPendingSeconds(12));
        item.setHighlighted(true);
        const QImage counting = item.window()->grab().toImage();
        keepPicture(plain, QStringLiteral("status-item-%1").arg(c.name));
        keepPicture(counting, QStringLiteral("status-item-%1-countdown").arg(c.name));
        EXPECT_GT(counting.width(), plain.width()) << c.name;
        // Some pixels carry the text colour: the icon is drawn.
        int inked = 0;
        // The check compares grey levels rather than exact colours. More than 10 pixels matching
        // the text's grey means the icon is drawn in the text colour.
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                inked += qGray(plain.pixel(x, y)) == qGray(c.text.rgb()) ? 1 : 0;
        EXPECT_GT(inked, 10) << c.name;
    }
}

TEST(FloatingPanel, HasRoundedCornersAroundItsContent) {
    for (const bool dark : {true, false}) {
        // Each palette gets a fresh queue and panel, so the dark run leaves nothing behind for the
        // light one.
        test::ManualMainQueue queue;
        FloatingPanel panel(queue);
        panel.setPalette(dark ? paletteWith(QColor(40, 40, 44), Qt::white) : paletteWith(QColor(240, 240, 240), Qt::black));
        auto* label = new QLabel(QStringLiteral("Displays"));
        label->setMinimumSize(200, 80);
        label->setAlignment(Qt::AlignCenter);
        panel.setContent(label);
        panel.show();
        // The conversion makes alpha readable. Both corners must be fully transparent, while the
        // top edge at mid-width, two pixels down, must be fully opaque.
        const QImage picture = panel.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        keepPicture(picture, dark ? QStringLiteral("panel-dark") : QStringLiteral("panel-light"));
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);  // outside the rounded corner
        EXPECT_EQ(qAlpha(picture.pixel(picture.width() - 1, picture.height() - 1)), 0);
        EXPECT_EQ(qAlpha(picture.pixel(picture.width() / 2, 2)), 255);
    }
}

TEST(TrayStatusItem, PaintsTheTitleIntoItsIcon) {
    TrayStatusItem tray;
    // Without pending seconds there is no countdown, which gives the baseline icon.
    tray.apply(StatusItemAppearance::forPendingSeconds(std::nullopt));
    const QImage plain = tray.icon().pixmap(32, 32).toImage();
    tray.apply(StatusItemAppearance::forPendingSeconds(7));
    const QImage counting = tray.icon().pixmap(32, 32).toImage();
    keepPicture(counting, QStringLiteral("tray-countdown"));
    // More than 20 inked pixels at 32 × 32 shows the icon itself is drawn even without a title.
    EXPECT_GT(inkCount(plain), 20);
    EXPECT_NE(plain, counting);
    EXPECT_FALSE(tray.geometry());  // the panel goes under the cursor
}

TEST(Announcer, NamesItsElementAndSkipsEmptyTexts) {
    QWidget host;
    // Given a host, the announcer puts a child widget named "announcement" in it, and its
    // accessible name carries the text.
    Announcer announcer(&host);
    announcer.announce(QStringLiteral("Display change kept."));
    auto* element = host.findChild<QWidget*>(QStringLiteral("announcement"));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->accessibleName(), "Display change kept.");
    // An empty text must leave the previous name in place.
    announcer.announce(QString());
    EXPECT_EQ(element->accessibleName(), "Display change kept.");
    // A default-constructed announcer has no host, and announcing must simply return.
    Announcer nowhere;
    nowhere.announce(QStringLiteral("dropped"));  // no host: nothing happens
}

TEST(ActivationPolicy, TellsOnlyRealChanges) {
    // Setting the policy the object already has must emit nothing. Only the switch to regular
    // emits, exactly once.
    ActivationPolicy policy(ActivationPolicy::Policy::accessory);
    QSignalSpy changed(&policy, &ActivationPolicy::policyChanged);
    policy.setPolicy(ActivationPolicy::Policy::accessory);
    EXPECT_TRUE(changed.isEmpty());
    policy.setPolicy(ActivationPolicy::Policy::regular);
    EXPECT_EQ(policy.policy(), ActivationPolicy::Policy::regular);
    EXPECT_EQ(changed.size(), 1);
}

}  // namespace
}  // namespace lumenta
