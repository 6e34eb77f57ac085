#include "LumentaApp/Kit/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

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

// The device pixels of `points` and back, as Qt rounds them (to the nearest,
// halves away from zero), lengths and offsets from the screen's origin alike.
int toPixels(int points, double factor) { return qRound(points * factor); }
int toPoints(int pixels, double factor) { return qRound(pixels * (1.0 / factor)); }

// The least and the most pixels that come out as `points`.
int fewestPixels(int points, double factor) {
    int pixels = static_cast<int>(std::floor((points - 0.5) * factor)) - 1;
    while (toPoints(pixels, factor) < points) ++pixels;
    return pixels;
}
int mostPixels(int points, double factor) {
    int pixels = static_cast<int>(std::ceil((points + 0.5) * factor)) + 1;
    while (toPoints(pixels, factor) > points) --pixels;
    return pixels;
}

// One axis of insideDevicePixels: a start and length in points.
struct Span {
    int start;
    int length;
};

// Rounding moves an edge by less than two points: no more than this is taken off.
constexpr int kMostShortening = 3;

// `span` moved the least, then made shorter by a point at a time, until its
// pixels with the frame's around them lie in [low, high); as it is when that
// takes more than rounding explains (a frame larger than the area).
Span spanInside(const Span& span, int origin, double factor, int frameBefore, int frameAfter, int low, int high) {
    const auto at = [&](int start) { return origin + toPixels(start - origin, factor); };
    for (int length = span.length; length >= std::max(span.length - kMostShortening, 1); --length) {
        // Where the window's first pixel may go: the frame before it and the
        // window with the frame after it both inside.
        const int first = low + frameBefore;
        const int last = high - frameAfter - toPixels(length, factor);
        if (first > last) continue;
        int start = span.start;
        for (int step = 0; step <= kMostShortening && at(start) < first; ++step) ++start;
        for (int step = 0; step <= kMostShortening && at(start) > last; ++step) --start;
        if (at(start) >= first && at(start) <= last) return {start, length};
    }
    return span;
}

}  // namespace

QRect DeviceScale::toDevice(const QRect& window) const {
    return {QPoint(origin.x() + toPixels(window.x() - origin.x(), factor),
                   origin.y() + toPixels(window.y() - origin.y(), factor)),
            QSize(toPixels(window.width(), factor), toPixels(window.height(), factor))};
}

QRect DeviceScale::deviceArea(const QRect& area) const {
    // Each edge as far in as pixels that round to it allow.
    const int left = origin.x() + mostPixels(area.x() - origin.x(), factor);
    const int top = origin.y() + mostPixels(area.y() - origin.y(), factor);
    const int right = origin.x() + fewestPixels(area.x() - origin.x(), factor) + fewestPixels(area.width(), factor);
    const int bottom = origin.y() + fewestPixels(area.y() - origin.y(), factor) + fewestPixels(area.height(), factor);
    return {QPoint(left, top), QPoint(right - 1, bottom - 1)};
}

QMargins DeviceScale::deviceFrame(const QMargins& frame) const {
    // A window without a frame has no pixels around it. Any side of a frame may
    // hide pixels, a side read as no point too: above scale 2 a one-pixel
    // border rounds to 0 points.
    if (frame.isNull()) return {};
    const auto most = [this](int side) { return side >= 0 ? mostPixels(side, factor) : 0; };
    return {most(frame.left()), most(frame.top()), most(frame.right()), most(frame.bottom())};
}

DeviceScale deviceScale(const QScreen* screen) {
    if (!screen || !(screen->devicePixelRatio() > 0)) return {};
    return {screen->geometry().topLeft(), screen->devicePixelRatio()};
}

QRect insideDevicePixels(const QRect& window, const QMargins& frame, const QRect& area, const DeviceScale& scale) {
    if (scale.factor == 1) return window;
    const QRect pixels = scale.deviceArea(area);
    const QMargins edges = scale.deviceFrame(frame);
    const Span x = spanInside({window.x(), window.width()}, scale.origin.x(), scale.factor, edges.left(),
                              edges.right(), pixels.left(), pixels.left() + pixels.width());
    const Span y = spanInside({window.y(), window.height()}, scale.origin.y(), scale.factor, edges.top(),
                              edges.bottom(), pixels.top(), pixels.top() + pixels.height());
    return {x.start, y.start, x.length, y.length};
}

QSize deviceRoom(const QMargins& frame, const QRect& area, const DeviceScale& scale) {
    const QRect whole(area.topLeft() + QPoint(std::max(frame.left(), 0), std::max(frame.top(), 0)),
                      room(frame, area.size()));
    return insideDevicePixels(whole, frame, area, scale).size();
}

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
    QRect placed =
        centre ? centred(size, frame, area) : movedInside(QRect(window.geometry().topLeft(), size), frame, area);
    // At a fractional scale the frame's pixels can end past the area's by a pixel.
    placed = insideDevicePixels(placed, frame, area, deviceScale(screen));
    // A screen smaller than the window's minimum: the minimum gives way.
    if (minimum.width() > placed.width() || minimum.height() > placed.height()) {
        window.setMinimumSize(minimum.boundedTo(placed.size()));
    }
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
