#include "LumentaApp/QtPlatform/QtOverlayWindows.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumenta {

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

QtOverlayWindow::QtOverlayWindow(DesktopRect frame) : widget_(new QtOverlayWidget) {
    widget_->setGeometry(toRect(frame));
}

QtOverlayWindow::~QtOverlayWindow() { delete widget_.data(); }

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
    if (!widget_) return;
    widget_->show();
    widget_->raise();
}

void QtOverlayWindow::close() {
    if (widget_) widget_->hide();
}

std::unique_ptr<OverlayWindow> QtOverlayWindows::createOverlayWindow(DesktopRect frame, int32_t) {
    return std::make_unique<QtOverlayWindow>(frame);
}

}  // namespace lumenta
