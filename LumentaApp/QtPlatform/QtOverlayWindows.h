#pragma once

#include "Platform/OverlayWindows.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace lumenta {

// A dimming overlay as a real window: frameless, click-through, above other
// windows, a tool window outside the taskbar and window cycling, shown without
// taking focus, painted black at its alpha.
class QtOverlayWidget final : public QWidget {
    Q_OBJECT
public:
    QtOverlayWidget();

    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    WindowSharingType sharingType() const { return sharingType_; }
    // No compositor here can keep a window out of screenshots; the type is kept
    // for what asks.
    void setSharingType(WindowSharingType type) { sharingType_ = type; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double alpha_ = 0;
    WindowSharingType sharingType_ = WindowSharingType::readOnly;
};

class QtOverlayWindows;

// The platform's overlay window over a QtOverlayWidget; destroying it removes the window.
// Ordered front, its widget shows only while the window system blends windows:
// without that its alpha is lost and it would black out the screen.
class QtOverlayWindow final : public OverlayWindow {
public:
    explicit QtOverlayWindow(DesktopRect frame);
    ~QtOverlayWindow() override;

    void setFrame(DesktopRect frame) override;
    void setAlphaValue(double alpha) override;
    void setSharingType(WindowSharingType type) override;
    void orderFrontRegardless() override;
    void close() override;

    QtOverlayWidget* widget() const { return widget_.data(); }
    // Ordered front and not closed since, whether or not the widget shows.
    bool isOrderedFront() const { return orderedFront_; }

private:
    friend class QtOverlayWindows;
    struct Stage;
    QtOverlayWindow(DesktopRect frame, std::shared_ptr<Stage> stage);
    // Shows the widget when ordered front and the stage lets it, else hides it.
    void place();

    QPointer<QtOverlayWidget> widget_;
    std::shared_ptr<Stage> stage_;
    bool orderedFront_ = false;
};

// Makes the overlay windows of software dimming. Where the window system cannot
// blend windows (X11 without a compositing manager) no overlay shows: the level
// stays in effect and shows again once it can. Main thread only.
class QtOverlayWindows final : public OverlayWindows {
public:
    // The level of the system's capture shield on a Mac; any value above normal windows.
    static constexpr int32_t kShieldingLevel = 2147483630;
    // What the activity log is told when an overlay cannot show.
    static constexpr const char* kUnblendedMessage =
        "The screen is not dimmed: without a compositing window manager the dimming overlay would hide it.";

    // Follows the window system's compositing (see WindowCompositingWatch).
    QtOverlayWindows();
    // With the compositing check stood in; call compositingChanged() after its answer changes.
    explicit QtOverlayWindows(std::function<bool()> isCompositing);
    ~QtOverlayWindows() override;

    // The window system started or stopped blending windows: the overlays follow.
    void compositingChanged();
    // Told kUnblendedMessage when an overlay ordered front cannot show: once,
    // then again only after windows could be blended in between.
    void setOnUnblended(std::function<void(const std::string&)> report);

    int32_t shieldingWindowLevel() override { return kShieldingLevel; }
    std::unique_ptr<OverlayWindow> createOverlayWindow(DesktopRect frame, int32_t level) override;

private:
    // Shared with the windows, which may outlive the factory.
    std::shared_ptr<QtOverlayWindow::Stage> stage_;
};

}  // namespace lumenta
