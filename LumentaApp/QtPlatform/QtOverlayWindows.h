#pragma once

#include "Platform/OverlayWindows.h"

#include <QPointer>
#include <QWidget>

#include <memory>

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

// The platform's overlay window over a QtOverlayWidget; destroying it removes the window.
class QtOverlayWindow final : public OverlayWindow {
public:
    QtOverlayWindow(DesktopRect frame);
    ~QtOverlayWindow() override;

    void setFrame(DesktopRect frame) override;
    void setAlphaValue(double alpha) override;
    void setSharingType(WindowSharingType type) override;
    void orderFrontRegardless() override;
    void close() override;

    QtOverlayWidget* widget() const { return widget_.data(); }

private:
    QPointer<QtOverlayWidget> widget_;
};

// Makes the overlay windows of software dimming. Main thread only.
class QtOverlayWindows final : public OverlayWindows {
public:
    // The level of the system's capture shield on a Mac; any value above normal windows.
    static constexpr int32_t kShieldingLevel = 2147483630;

    int32_t shieldingWindowLevel() override { return kShieldingLevel; }
    std::unique_ptr<OverlayWindow> createOverlayWindow(DesktopRect frame, int32_t level) override;
};

}  // namespace lumenta
