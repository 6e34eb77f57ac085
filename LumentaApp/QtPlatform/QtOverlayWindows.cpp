#include "LumentaApp/QtPlatform/QtOverlayWindows.h"

#include "LumentaApp/QtPlatform/WindowCompositingWatch.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace lumenta {

// What a factory's windows share: whether the window system blends them, the
// live windows, and whether the log was told that they cannot show.
struct QtOverlayWindow::Stage {
    std::unique_ptr<WindowCompositingWatch> watch;
    std::function<bool()> isCompositing;
    std::function<void(const std::string&)> report;
    std::vector<QtOverlayWindow*> windows;
    bool told = false;

    bool blends() const { return !isCompositing || isCompositing(); }
    // The window system started or stopped blending: every window follows.
    void follow() {
        if (blends()) told = false;
        // place() never adds or removes a window; walk a copy all the same.
        const std::vector<QtOverlayWindow*> live = windows;
        for (QtOverlayWindow* window : live) window->place();
    }
    void tellUnblended() {
        if (told || !report) return;
        told = true;
        report(QtOverlayWindows::kUnblendedMessage);
    }
};

namespace {

// Desktop points to whole pixels; NaN and far-out values are clamped.
int toInt(double value) {
    if (!std::isfinite(value)) return 0;
    const double limit = static_cast<double>(std::numeric_limits<int>::max() / 2);
    return static_cast<int>(std::lround(std::clamp(value, -limit, limit)));
}

QRect toRect(DesktopRect frame) {
    return QRect(toInt(frame.x), toInt(frame.y), std::max(0, toInt(frame.width)), std::max(0, toInt(frame.height)));
}

}  // namespace

QtOverlayWidget::QtOverlayWidget()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint |
                           Qt::BypassWindowManagerHint) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("dimmingOverlay"));
}

void QtOverlayWidget::setAlpha(double alpha) {
    alpha_ = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0.0;
    update();
}

void QtOverlayWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha_)));
}

QtOverlayWindow::QtOverlayWindow(DesktopRect frame) : QtOverlayWindow(frame, nullptr) {}

QtOverlayWindow::QtOverlayWindow(DesktopRect frame, std::shared_ptr<Stage> stage)
    : widget_(new QtOverlayWidget), stage_(std::move(stage)) {
    widget_->setGeometry(toRect(frame));
    if (stage_) stage_->windows.push_back(this);
}

QtOverlayWindow::~QtOverlayWindow() {
    if (stage_) std::erase(stage_->windows, this);
    delete widget_.data();
}

void QtOverlayWindow::place() {
    if (!widget_) return;
    if (!orderedFront_) {
        widget_->hide();
        return;
    }
    if (stage_ && !stage_->blends()) {
        // Its alpha would be lost: it would hide the screen instead of dimming it.
        widget_->hide();
        stage_->tellUnblended();
        return;
    }
    widget_->show();
    widget_->raise();
}

void QtOverlayWindow::setFrame(DesktopRect frame) {
    if (widget_) widget_->setGeometry(toRect(frame));
}

void QtOverlayWindow::setAlphaValue(double alpha) {
    if (widget_) widget_->setAlpha(alpha);
}

void QtOverlayWindow::setSharingType(WindowSharingType type) {
    if (widget_) widget_->setSharingType(type);
}

void QtOverlayWindow::orderFrontRegardless() {
    orderedFront_ = true;
    place();
}

void QtOverlayWindow::close() {
    orderedFront_ = false;
    place();
}

QtOverlayWindows::QtOverlayWindows() : stage_(std::make_shared<QtOverlayWindow::Stage>()) {
    stage_->watch = std::make_unique<WindowCompositingWatch>();
    WindowCompositingWatch* watch = stage_->watch.get();
    stage_->isCompositing = [watch] { return watch->isActive(); };
    // The stage owns the watch, so the watch never outlives what it tells.
    QtOverlayWindow::Stage* stage = stage_.get();
    QObject::connect(watch, &WindowCompositingWatch::changed, watch, [stage] { stage->follow(); });
}

QtOverlayWindows::QtOverlayWindows(std::function<bool()> isCompositing)
    : stage_(std::make_shared<QtOverlayWindow::Stage>()) {
    stage_->isCompositing = std::move(isCompositing);
}

QtOverlayWindows::~QtOverlayWindows() = default;

void QtOverlayWindows::compositingChanged() { stage_->follow(); }

void QtOverlayWindows::setOnUnblended(std::function<void(const std::string&)> report) {
    stage_->report = std::move(report);
    // An overlay held back before there was anyone to tell is told now.
    stage_->follow();
}

std::unique_ptr<OverlayWindow> QtOverlayWindows::createOverlayWindow(DesktopRect frame, int32_t) {
    return std::unique_ptr<OverlayWindow>(new QtOverlayWindow(frame, stage_));
}

}  // namespace lumenta
