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
    x = std::min<int64_t>(x, visibleRight - panelWidth - kSideMargin);
    const int64_t y = std::max<int64_t>(visibleArea.y(), int64_t{item.y()} + item.height() + kGap);
    return {clampToInt(x), clampToInt(y)};
}

QPoint topLeft(const QRect& item, const QRect& visibleArea, const QSize& panelSize) {
    const QPoint under = topLeft(item, visibleArea, panelSize.width());
    const int64_t top = visibleArea.y();
    const int64_t bottom = top + visibleArea.height();
    const int64_t height = std::max(panelSize.height(), 0);
    int64_t y = under.y();
    if (y + height > bottom) {
        const int64_t above = int64_t{item.y()} - kGap - height;
        y = above >= top ? above : std::max(top, bottom - height);
    }
    return {under.x(), clampToInt(y)};
}

}  // namespace lumenta::PanelAnchor
