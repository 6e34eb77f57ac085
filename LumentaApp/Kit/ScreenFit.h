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

// The frame `window` has, or the allowance when it is decorated and the
// window manager has not framed it yet; none for a frameless window.
QMargins frameOf(const QWidget& window);

// The screen `window` is on, or is to open on.
QScreen* screenOf(const QWidget& window);

// Sizes and places the top-level `window` inside its screen's available
// geometry: `wanted` where it fits, else the largest that fits, not below
// the window's minimum size unless the screen is smaller still (the minimum
// then gives way). With `centre` the window is centred, else it keeps its
// place when that fits and moves the least when not. Nothing is set that the
// window already has.
void fit(QWidget& window, const QSize& wanted, bool centre);

// Whether `event`, sent to a shown window, may be the first after the window
// manager framed it (a move, a paint or update, an activation). A resize is
// not: a size set after the window showed is kept as it is.
bool framingEvent(const QEvent& event);

// Whether the frame of the shown `window` lies inside its screen's available geometry.
bool fits(const QWidget& window);

}  // namespace ScreenFit

}  // namespace lumenta
