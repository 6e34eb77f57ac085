#include "LumentaApp/QtPlatform/QtOverlayWindows.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

TEST(QtOverlayWindows, AreFramelessClickThroughToolWindowsAboveTheOthers) {
    QtOverlayWindows windows;
    auto window = windows.createOverlayWindow({.x = 10, .y = 20, .width = 300, .height = 200},
                                              windows.shieldingWindowLevel());
    auto* overlay = static_cast<QtOverlayWindow*>(window.get());
    QtOverlayWidget* widget = overlay->widget();
    ASSERT_NE(widget, nullptr);
    const Qt::WindowFlags flags = widget->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(widget->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(widget->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(widget->geometry(), QRect(10, 20, 300, 200));
    EXPECT_FALSE(widget->isVisible()) << "made hidden";

    window->setAlphaValue(0.6);
    window->setSharingType(WindowSharingType::none);
    window->orderFrontRegardless();
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->sharingType(), WindowSharingType::none);
    const QImage image = widget->grab().toImage();
    image.save("/tmp/wt15-overlay.png");
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_EQ(centre.red(), 0);
    EXPECT_NEAR(centre.alphaF(), 0.6, 0.01);

    window->setFrame({.x = 0, .y = 0, .width = 100, .height = std::nan("")});
    EXPECT_EQ(widget->geometry().width(), 100);
    window->setAlphaValue(std::nan(""));
    EXPECT_EQ(widget->alpha(), 0);
    window->close();
    EXPECT_FALSE(widget->isVisible());
    window->orderFrontRegardless();
    EXPECT_TRUE(widget->isVisible()) << "a closed overlay can be shown again";

    QPointer<QtOverlayWidget> gone(widget);
    window.reset();
    EXPECT_TRUE(gone.isNull());
}

}  // namespace
}  // namespace lumenta
