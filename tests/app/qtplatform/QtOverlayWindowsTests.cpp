/*
 * Checks that each overlay window from the Qt factory wraps a frameless, always-on-top,
 * input-transparent tool widget that starts hidden, follows frame and alpha changes, and is
 * deleted with its handle. A compositing query passed to the factory decides whether overlays
 * ordered front may actually show. Without blending, they stay hidden but remember being ordered
 * front, and a callback hears the reason once for each loss. compositingChanged() shows the
 * remembered windows again when blending returns. Windows keep working after the factory that made
 * them is gone.
 */
#include "LumentaApp/QtPlatform/QtOverlayWindows.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumenta {
namespace {

TEST(QtOverlayWindows, AreFramelessClickThroughToolWindowsAboveTheOthers) {
    QtOverlayWindows windows;
    auto window = windows.createOverlayWindow({.x = 10, .y = 20, .width = 300, .height = 200},
                                              windows.shieldingWindowLevel());
    // The cast depends on this factory returning QtOverlayWindow objects.
    auto* overlay = static_cast<QtOverlayWindow*>(window.get());
    QtOverlayWidget* widget = overlay->widget();
    ASSERT_NE(widget, nullptr);
    const Qt::WindowFlags flags = widget->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTransparentForInput));
    // Masking drops the hint bits, so the comparison checks the window type alone.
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
    // A black centre with alpha 0.6, within 0.01, shows that the fill is black and that the alpha
    // set before showing reached the widget.
    const QImage image = widget->grab().toImage();
    image.save("/tmp/wt15-overlay.png");
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_EQ(centre.red(), 0);
    EXPECT_NEAR(centre.alphaF(), 0.6, 0.01);

    // A NaN height must not stop the valid width of 100 from being applied.
    window->setFrame({.x = 0, .y = 0, .width = 100, .height = std::nan("")});
    EXPECT_EQ(widget->geometry().width(), 100);
    // A NaN alpha leaves the widget at alpha 0.
    window->setAlphaValue(std::nan(""));
    EXPECT_EQ(widget->alpha(), 0);
    window->close();
    EXPECT_FALSE(widget->isVisible());
    // close() only hides the widget, so ordering it front again shows the same widget.
    window->orderFrontRegardless();
    EXPECT_TRUE(widget->isVisible()) << "a closed overlay can be shown again";

    // The QPointer nulls itself when the widget is deleted, so resetting the handle must delete
    // the widget.
    QPointer<QtOverlayWidget> gone(widget);
    window.reset();
    EXPECT_TRUE(gone.isNull());
}

// Where the window system cannot blend windows an overlay would be opaque black:
// none shows, the log hears why once, and the overlays come back with blending.
TEST(QtOverlayWindows, ShowOnlyWhileTheWindowSystemBlendsThem) {
    bool compositing = false;
    // The lambda captures the bool by reference, so setting it and then calling
    // compositingChanged() simulates blending starting or stopping.
    QtOverlayWindows windows([&compositing] { return compositing; });
    std::vector<std::string> told;
    const DesktopRect frame{.x = 0, .y = 0, .width = 200, .height = 100};
    auto first = windows.createOverlayWindow(frame, windows.shieldingWindowLevel());
    auto second = windows.createOverlayWindow(frame, windows.shieldingWindowLevel());
    QtOverlayWidget* firstWidget = static_cast<QtOverlayWindow*>(first.get())->widget();
    QtOverlayWidget* secondWidget = static_cast<QtOverlayWindow*>(second.get())->widget();

    // Held back before anyone listens: told as soon as someone does.
    first->setAlphaValue(0.9);
    // With compositing false, ordering front keeps the widget hidden. The message waits until a
    // listener is set and is then delivered to it at once.
    first->orderFrontRegardless();
    EXPECT_FALSE(firstWidget->isVisible());
    windows.setOnUnblended([&told](const std::string& why) { told.push_back(why); });
    EXPECT_EQ(told, std::vector<std::string>{QtOverlayWindows::kUnblendedMessage});

    // More overlays and more levels: still hidden, told no more.
    second->orderFrontRegardless();
    first->setAlphaValue(0.5);
    first->orderFrontRegardless();
    EXPECT_FALSE(firstWidget->isVisible());
    EXPECT_FALSE(secondWidget->isVisible());
    // Still marked ordered front while hidden; this is what lets the first window show once
    // blending returns.
    EXPECT_TRUE(static_cast<QtOverlayWindow*>(first.get())->isOrderedFront());
    EXPECT_EQ(told.size(), 1U);

    // A window closed meanwhile stays closed when blending starts.
    second->close();
    // The flag must change before the notification, because the factory reads it through the
    // query.
    compositing = true;
    windows.compositingChanged();
    EXPECT_TRUE(firstWidget->isVisible());
    EXPECT_FALSE(secondWidget->isVisible());
    // The alpha last set while the window was hidden, 0.5, is the one shown.
    EXPECT_DOUBLE_EQ(firstWidget->alpha(), 0.5);

    // Blending stops again: hidden, and told once more.
    compositing = false;
    windows.compositingChanged();
    EXPECT_FALSE(firstWidget->isVisible());
    EXPECT_EQ(told.size(), 2U);
    // A repeated notification with no change in blending adds no message.
    windows.compositingChanged();
    EXPECT_EQ(told.size(), 2U);

    // Nothing ordered front, nothing to tell.
    first->close();
    // With no window ordered front, losing blending again tells nothing.
    compositing = true;
    windows.compositingChanged();
    compositing = false;
    windows.compositingChanged();
    EXPECT_FALSE(firstWidget->isVisible());
    EXPECT_EQ(told.size(), 2U);
}

// Windows outlive the factory that made them (the dimming keeps them longer).
TEST(QtOverlayWindows, AWindowOutlivesItsFactory) {
    bool compositing = true;
    std::unique_ptr<OverlayWindow> window;
    {
        QtOverlayWindows windows([&compositing] { return compositing; });
        // The factory goes out of scope before the window is ordered front below.
        window = windows.createOverlayWindow({.x = 0, .y = 0, .width = 10, .height = 10}, 0);
    }
    window->orderFrontRegardless();
    EXPECT_TRUE(static_cast<QtOverlayWindow*>(window.get())->widget()->isVisible());
    window->close();
}

}  // namespace
}  // namespace lumenta
