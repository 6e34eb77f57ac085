/*
 * Places the panel against the status item. topLeft bounds it sideways and puts it under the item;
 * frame builds on that to choose a vertical place and height. The sums run in 64 bits and are
 * clamped back to int, so extreme rectangles cannot overflow.
 */
#include "LumentaApp/QtPlatform/PanelAnchor.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace lumenta::PanelAnchor {

namespace {

int clampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

QPoint topLeft(const QRect& item, const QRect& visibleArea, int panelWidth) {
    const int64_t visibleLeft = visibleArea.x();
    const int64_t visibleRight = int64_t{visibleArea.x()} + visibleArea.width();
    int64_t x = std::max<int64_t>(item.x(), visibleLeft + kSideMargin);
    // This bound comes after the left one, so the right margin wins. With a visible area of
    // 0..100, an item at x 0 and width 95, x = min(6, -1) = -1.
    x = std::min<int64_t>(x, visibleRight - panelWidth - kSideMargin);
    const int64_t y = std::max<int64_t>(visibleArea.y(), int64_t{item.y()} + item.height() + kGap);
    return {clampToInt(x), clampToInt(y)};
}

QRect frame(const QRect& item, const QRect& visibleArea, const QSize& panelSize) {
    const QPoint under = topLeft(item, visibleArea, panelSize.width());
    const int64_t top = visibleArea.y();
    const int64_t bottom = top + visibleArea.height();
    const int64_t height = std::max(panelSize.height(), 0);
    // The room under the item (its top never above the visible area) and over it.
    const int64_t roomUnder = std::max<int64_t>(bottom - under.y(), 0);
    const int64_t overEdge = std::min<int64_t>(int64_t{item.y()} - kGap, bottom);
    const int64_t roomOver = std::max<int64_t>(overEdge - top, 0);
    int64_t y = under.y();
    int64_t shown = height;
    // With a visible area of 0..800, a panel 300 high and an item at y 760 with height 20: under.y
    // is 784 and roomUnder 16, overEdge is 756 and roomOver 756, so y = 456.
    if (height > roomUnder) {
        if (height <= roomOver) {
            y = overEdge - height;
        } else if (roomOver > roomUnder) {
            y = top;
            shown = roomOver;
        } else {
            shown = roomUnder;
        }
    }
    return {under.x(), clampToInt(y), panelSize.width(), clampToInt(shown)};
}

QPoint topLeft(const QRect& item, const QRect& visibleArea, const QSize& panelSize) {
    return frame(item, visibleArea, panelSize).topLeft();
}

}  // namespace lumenta::PanelAnchor
