#pragma once

#include "DisplayCore/Geometry/DisplayRect.h"
#include "DisplayCore/Geometry/DisplaySize.h"
#include "DisplayCore/Model/Display.h"
#include "DisplayCore/Model/DisplayOrigin.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumenta {

// How the desktop fits into the arrangement map: the union of the displays'
// bounds fills the map in its tighter direction but for a margin on each side
// (room to drop a display beside the others), centred, and each display's tile
// is inset by 2 points on every side (so touching screens show a 4-point gap)
// but never smaller than 8 × 8. A map too small for its margins keeps half its
// room for them.
struct MapLayout {
    static constexpr double kMargin = 16;
    static constexpr double kInset = 2;
    static constexpr double kMinimumTile = 8;
    // Map points within which a drop is pulled onto a neighbour's edge.
    static constexpr double kSnapDistance = 10;

    std::map<std::string, QRectF> frames;
    // Map points per desktop point; 0 when nothing can be drawn.
    double scale = 0;
    // The union of the displays' bounds in desktop points; null without any.
    QRectF bounds;
    QPointF offset;

    static MapLayout make(const std::vector<Display>& displays, QSizeF size);
    // The tile a display of that size would have at that desktop origin.
    std::optional<QRectF> frame(DisplayOrigin origin, std::optional<DisplaySize> size) const;

    // Where a display dragged by `translation` map points lands after snapping
    // against `others` (the other displays' bounds). None without a scale or a
    // size, or when the arithmetic leaves the 32-bit desktop.
    static std::optional<DisplayOrigin> landing(const Display& display, QPointF translation, const MapLayout& layout,
                                                const std::vector<DisplayRect>& others);
};

}  // namespace lumenta
