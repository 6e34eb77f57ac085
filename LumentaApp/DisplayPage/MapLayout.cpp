/*
 * Fits the displays' desktop bounds into the arrangement map and turns a drag on that map back
 * into a desktop origin. make works out the scale, the centring offset and the union bounds once.
 * frame reuses those three fields to place a tile for any origin, and landing divides a map
 * translation by the same scale before handing the dropped rectangle to Arrangement::snap. Any
 * step that would need a zero scale or would leave the 32-bit desktop yields none instead of a
 * value.
 */
#include "LumentaApp/DisplayPage/MapLayout.h"

#include "DisplayCore/Geometry/Arrangement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace lumenta {
namespace {

// Kept as doubles so a rounded double can be range-checked before any cast to an integer.
constexpr double kInt32Min = std::numeric_limits<int32_t>::min();
constexpr double kInt32Max = std::numeric_limits<int32_t>::max();

bool fitsInt32(int64_t value) {
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

// Map points to whole desktop points, halves away from zero; none when not representable.
std::optional<int64_t> desktopDelta(double mapPoints, double scale) {
    // std::round halves away from zero: 15 map points at scale 0.1 give 150 desktop points, and
    // -0.05 at scale 0.1 gives -1.
    const double value = std::round(mapPoints / scale);
    // The check comes before the cast because converting a non-finite or out-of-range double to an
    // integer is undefined.
    if (!std::isfinite(value) || value < kInt32Min || value > kInt32Max) return std::nullopt;
    return static_cast<int64_t>(value);
}

}  // namespace

MapLayout MapLayout::make(const std::vector<Display>& displays, QSizeF size) {
    MapLayout layout;
    std::vector<std::pair<std::string, QRectF>> rects;
    QRectF unionRect;
    for (const Display& display : displays) {
        const auto bounds = display.bounds();
        // A display without bounds gets no frame and does not widen the union.
        if (!bounds) continue;
        const QRectF rect(bounds->x, bounds->y, bounds->width, bounds->height);
        rects.emplace_back(display.id, rect);
        unionRect = unionRect.isNull() ? rect : unionRect.united(rect);
    }
    layout.bounds = unionRect;
    // The negated comparisons also catch NaN; such a layout keeps scale 0 and no frames, though
    // bounds may still be set.
    if (rects.empty() || !(unionRect.width() > 0) || !(unionRect.height() > 0)) return layout;
    // Side 200 gives max(168, 100) = 168; side 40 gives max(8, 20) = 20, so a small map keeps half
    // its side.
    const auto room = [](double side) { return std::max(side - 2 * kMargin, side / 2); };
    // The smaller ratio makes the union fit both ways: a 400 × 300 map with a 3840 × 1080 union
    // gives min(368/3840, 268/1080) ≈ 0.0958, so the width fills.
    const double scale = std::min(room(size.width()) / unionRect.width(), room(size.height()) / unionRect.height());
    if (!(scale > 0) || !std::isfinite(scale)) return layout;
    layout.scale = scale;
    // Continuing the example, the scaled width is 368, so the horizontal offset is (400 - 368) / 2
    // = 16.
    layout.offset = QPointF((size.width() - unionRect.width() * scale) / 2, (size.height() - unionRect.height() * scale) / 2);
    for (const auto& [id, rect] : rects) {
        if (layout.frames.count(id) != 0) continue;  // the first of a repeated id wins
        // The rectangle is shifted to the union's top-left, scaled and offset, then inset by 2
        // points, which takes 4 off each side but never goes below 8.
        layout.frames[id] = QRectF(layout.offset.x() + scale * (rect.x() - unionRect.left()) + kInset,
                                   layout.offset.y() + scale * (rect.y() - unionRect.top()) + kInset,
                                   std::max(scale * rect.width() - 2 * kInset, kMinimumTile),
                                   std::max(scale * rect.height() - 2 * kInset, kMinimumTile));
    }
    return layout;
}

// This uses the same formula as make, with the stored bounds and offset, so an origin the union
// never held is still placed consistently with the other tiles.
std::optional<QRectF> MapLayout::frame(DisplayOrigin origin, std::optional<DisplaySize> size) const {
    if (!size || !(scale > 0)) return std::nullopt;
    return QRectF((origin.x - bounds.left()) * scale + offset.x() + kInset,
                  (origin.y - bounds.top()) * scale + offset.y() + kInset,
                  std::max(scale * size->width - 2 * kInset, kMinimumTile),
                  std::max(scale * size->height - 2 * kInset, kMinimumTile));
}

std::optional<DisplayOrigin> MapLayout::landing(const Display& display, QPointF translation, const MapLayout& layout,
                                                const std::vector<DisplayRect>& others) {
    if (!(layout.scale > 0)) return std::nullopt;
    const auto dx = desktopDelta(translation.x(), layout.scale);
    const auto dy = desktopDelta(translation.y(), layout.scale);
    if (!dx || !dy) return std::nullopt;
    // The sum is widened to 64 bits, so an origin near the int32 limit plus a delta cannot
    // overflow before fitsInt32 checks it.
    const int64_t x = int64_t{display.origin.x} + *dx;
    const int64_t y = int64_t{display.origin.y} + *dy;
    if (!fitsInt32(x) || !fitsInt32(y)) return std::nullopt;
    // At scale 0.1 the 10 snap points become trunc(100) = 100 desktop points; a tiny scale could
    // exceed int32, so it is clamped.
    const double tolerance = std::trunc(kSnapDistance / layout.scale);
    const int32_t alignment = tolerance >= kInt32Max ? std::numeric_limits<int32_t>::max()
                                                     : static_cast<int32_t>(tolerance);
    const auto size = display.logicalSize();
    if (!size) return std::nullopt;
    const DisplayRect dropped{.x = static_cast<int32_t>(x), .y = static_cast<int32_t>(y),
                              .width = size->width, .height = size->height};
    return Arrangement::snap(dropped, others, alignment);
}

}  // namespace lumenta
