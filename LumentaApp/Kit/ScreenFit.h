#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QEvent;
class QScreen;
class QWidget;

namespace lumenta {

// Keeps a window, its frame included, inside the available geometry (the work
// area, without panels and docks) of the screen it opens on. Sizes and
// rectangles are the window's own (without frame) unless named otherwise.
namespace ScreenFit {

// What a decorated window's frame is taken to be before the window manager
// has put one around it: a title bar and thin borders.
QMargins frameAllowance();

// The largest window whose frame fits in `area` (at least one by one).
QSize room(const QMargins& frame, const QSize& area);

// `wanted`, raised to `minimum`, then lowered to what fits in `area` with the
// frame around it; a side that does not fit even at the minimum gets all of
// the area's room (never less than one).
QSize fittedSize(const QSize& wanted, const QSize& minimum, const QMargins& frame, const QSize& area);

// `window` moved the least so that its frame lies inside `area`; where it
// cannot (a frame larger than the area) its top-left edges stay inside, so
// the title bar can still be reached.
QRect movedInside(const QRect& window, const QMargins& frame, const QRect& area);

// A window of `size` centred in `area`, frame included.
QRect centred(const QSize& size, const QMargins& frame, const QRect& area);

// How a screen turns points into device pixels, as Qt maps a window to the
// window system at a scale factor: the position scaled from the screen's
// top-left, the size on its own, each rounded to the nearest pixel. At a
// fractional scale the two roundings can put a window's far edge a pixel past
// where its points end, and the screen's own geometry in points was rounded
// from its pixels too.
struct DeviceScale {
    QPoint origin;  // the screen's top-left, the same in points and pixels
    double factor = 1;

    // The device pixels of a window at `window` (in points).
    QRect toDevice(const QRect& window) const;
    // The pixels `area`, a screen's geometry reported in points, surely holds:
    // the least any pixel geometry that rounds to it can hold.
    QRect deviceArea(const QRect& area) const;
    // The most pixels each side of a frame reported in points can have; a side
    // of 0 points may still be a pixel wide. None for no frame at all.
    QMargins deviceFrame(const QMargins& frame) const;
};

// The scale of `screen` (one where there is none).
DeviceScale deviceScale(const QScreen* screen);

// `window`, already placed inside `area` in points, moved the least and then
// made smaller by whole points until its frame's device pixels lie inside
// the area's. Unchanged wherever they already do (always at scale 1).
QRect insideDevicePixels(const QRect& window, const QMargins& frame, const QRect& area, const DeviceScale& scale);

// The largest window whose frame's device pixels fit in `area`: room(), less
// what rounding to pixels takes at the scale.
QSize deviceRoom(const QMargins& frame, const QRect& area, const DeviceScale& scale);

// The frame `window` has, or the allowance when it is decorated and the
// window manager has not framed it yet; none for a frameless window.
QMargins frameOf(const QWidget& window);

// The screen `window` is on, or is to open on.
QScreen* screenOf(const QWidget& window);

// Sizes and places the top-level `window` inside its screen's available
// geometry: `wanted` where it fits, else the largest that fits, not below
// the window's minimum size unless the screen is smaller still (the minimum
// then gives way). With `centre` the window is centred, else it keeps its
// place when that fits and moves the least when not. At a fractional scale
// the frame's device pixels, not only its points, stay inside. Nothing is set
// that the window already has.
void fit(QWidget& window, const QSize& wanted, bool centre);

// Whether `event`, sent to a shown window, may be the first after the window
// manager framed it (a move, a paint or update, an activation). A resize is
// not: a size set after the window showed is kept as it is.
bool framingEvent(const QEvent& event);

// Whether the frame of the shown `window` lies inside its screen's available geometry.
bool fits(const QWidget& window);

}  // namespace ScreenFit

}  // namespace lumenta
