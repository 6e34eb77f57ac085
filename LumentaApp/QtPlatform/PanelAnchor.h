#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace lumenta {

// Where the floating panel goes under the status item, in screen coordinates
// (y grows downwards).
namespace PanelAnchor {

constexpr int kSideMargin = 6;  // from the side edges of the visible area
constexpr int kGap = 4;         // between the item's bottom and the panel's top

// The panel's top-left corner: its left edge under the item's left edge, at
// least 6 from both sides of the visible area (the right margin wins when both
// cannot hold), its top 4 below the item and never above the visible area.
// Right and bottom edges are exclusive (x + width).
QPoint topLeft(const QRect& item, const QRect& visibleArea, int panelWidth);

// The same for a panel of a known height, which also stays inside the visible
// area vertically and never covers the item: under the item when it fits
// there, else above it (a tray at the bottom of the screen), else on the side
// with more room, made as short as that room (its content then scrolls).
QRect frame(const QRect& item, const QRect& visibleArea, const QSize& panelSize);
QPoint topLeft(const QRect& item, const QRect& visibleArea, const QSize& panelSize);

}  // namespace PanelAnchor

}  // namespace lumenta
