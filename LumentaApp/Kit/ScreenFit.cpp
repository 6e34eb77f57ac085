#include "LumentaApp/Kit/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace lumenta::ScreenFit {

namespace {

// A common title bar with some room to spare, and thin borders.
constexpr int kTitleBarAllowance = 32;
constexpr int kBorderAllowance = 2;

int horizontal(const QMargins& frame) { return std::max(frame.left(), 0) + std::max(frame.right(), 0); }
int vertical(const QMargins& frame) { return std::max(frame.top(), 0) + std::max(frame.bottom(), 0); }

int fittedSide(int wanted, int minimum, int room) { return std::max(std::min(std::max(wanted, minimum), room), 1); }

// The least shift that brings [start, start + length) inside [low, high); the
// low edge wins when both cannot hold.
int shiftedInside(int start, int length, int low, int high) {
    int moved = std::min(start, high - length);
    return std::max(moved, low);
}

}  // namespace

QMargins frameAllowance() {
    return {kBorderAllowance, kTitleBarAllowance, kBorderAllowance, kBorderAllowance};
}

QSize room(const QMargins& frame, const QSize& area) {
    return {std::max(area.width() - horizontal(frame), 1), std::max(area.height() - vertical(frame), 1)};
}

QSize fittedSize(const QSize& wanted, const QSize& minimum, const QMargins& frame, const QSize& area) {
    const QSize space = room(frame, area);
    return {fittedSide(wanted.width(), minimum.width(), space.width()),
            fittedSide(wanted.height(), minimum.height(), space.height())};
}

QRect movedInside(const QRect& window, const QMargins& frame, const QRect& area) {
    const QRect framed = window.marginsAdded(frame);
    const int x = shiftedInside(framed.x(), framed.width(), area.x(), area.x() + area.width());
    const int y = shiftedInside(framed.y(), framed.height(), area.y(), area.y() + area.height());
    return window.translated(x - framed.x(), y - framed.y());
}

QRect centred(const QSize& size, const QMargins& frame, const QRect& area) {
    const QSize framed = size.grownBy(frame);
    const QPoint frameTopLeft(area.x() + (area.width() - framed.width()) / 2,
                              area.y() + (area.height() - framed.height()) / 2);
    return movedInside(QRect(frameTopLeft + QPoint(frame.left(), frame.top()), size), frame, area);
}

QMargins frameOf(const QWidget& window) {
    if (window.windowFlags() & Qt::FramelessWindowHint) return {};
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    if (window.testAttribute(Qt::WA_WState_Created) && outer != inner) {
        return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                outer.bottom() - inner.bottom()};
    }
    return frameAllowance();
}

QScreen* screenOf(const QWidget& window) {
    if (QScreen* screen = window.screen()) return screen;
    return QGuiApplication::primaryScreen();
}

void fit(QWidget& window, const QSize& wanted, bool centre) {
    const QScreen* screen = screenOf(window);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    if (area.isEmpty()) return;
    const QMargins frame = frameOf(window);
    const QSize minimum = window.minimumSize().expandedTo(window.minimumSizeHint());
    const QSize size = fittedSize(wanted, minimum, frame, area.size());
    // A screen smaller than the window's minimum: the minimum gives way.
    if (minimum.width() > size.width() || minimum.height() > size.height()) {
        window.setMinimumSize(minimum.boundedTo(size));
    }
    const QRect placed =
        centre ? centred(size, frame, area) : movedInside(QRect(window.geometry().topLeft(), size), frame, area);
    if (window.geometry() != placed) window.setGeometry(placed);
}

bool framingEvent(const QEvent& event) {
    switch (event.type()) {
    case QEvent::Move:
    case QEvent::Paint:
    case QEvent::UpdateRequest:
    case QEvent::WindowActivate:
        return true;
    default:
        return false;
    }
}

bool fits(const QWidget& window) {
    const QScreen* screen = screenOf(window);
    if (!screen) return true;
    return screen->availableGeometry().contains(window.frameGeometry());
}

}  // namespace lumenta::ScreenFit
