#include "DisplayCore/Geometry/Arrangement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace lumenta {
namespace {

constexpr int64_t kMinCoordinate = std::numeric_limits<int32_t>::min();
constexpr int64_t kMaxCoordinate = std::numeric_limits<int32_t>::max();

bool fitsCoordinate(int64_t value) { return value >= kMinCoordinate && value <= kMaxCoordinate; }

// Saturates: a place beyond the 32-bit desktop is pinned to its border.
int32_t saturatedCoordinate(int64_t value) {
    return static_cast<int32_t>(std::clamp(value, kMinCoordinate, kMaxCoordinate));
}

DisplayOrigin saturatedOrigin(int64_t x, int64_t y) {
    return {.x = saturatedCoordinate(x), .y = saturatedCoordinate(y)};
}

// The value pulled onto the nearest candidate within the tolerance (the earliest on a tie), or the
// value itself when none is in reach.
int64_t align(int64_t value, const std::array<int64_t, 3>& candidates, int64_t tolerance) {
    std::optional<int64_t> best;
    int64_t bestDistance = 0;
    for (const int64_t candidate : candidates) {
        // Every operand is a 32-bit coordinate or a sum of a few, so the difference cannot overflow.
        const int64_t distance = candidate >= value ? candidate - value : value - candidate;
        if (distance > tolerance) continue;
        if (!best || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best.value_or(value);
}

}  // namespace

DisplayOrigin Arrangement::origin(DisplaySize size, const DisplayRect& reference, ArrangementEdge edge) {
    const int64_t x = reference.x;
    const int64_t y = reference.y;
    switch (edge) {
        case ArrangementEdge::left: return saturatedOrigin(x - size.width, y);
        case ArrangementEdge::right: return saturatedOrigin(reference.maxX(), y);
        case ArrangementEdge::above: return saturatedOrigin(x, y - size.height);
        case ArrangementEdge::below: return saturatedOrigin(x, reference.maxY());
    }
    return {.x = reference.x, .y = reference.y};  // not reached for a valid enumerator
}

DisplayOrigin Arrangement::snap(const DisplayRect& dragged, const std::vector<DisplayRect>& others,
                                int32_t alignment) {
    const DisplayOrigin dropped{.x = dragged.x, .y = dragged.y};
    if (others.empty()) return dropped;

    const int64_t x = dragged.x;
    const int64_t y = dragged.y;
    const int64_t w = dragged.width;
    const int64_t h = dragged.height;

    std::optional<DisplayOrigin> best;
    double bestDistance = 0;
    const auto consider = [&](int64_t cx, int64_t cy) {
        // Refused: a place whose rectangle would leave the 32-bit desktop.
        if (!fitsCoordinate(cx) || !fitsCoordinate(cy) || !fitsCoordinate(cx + w) || !fitsCoordinate(cy + h)) return;
        const DisplayRect placed{.x = static_cast<int32_t>(cx), .y = static_cast<int32_t>(cy),
                                 .width = dragged.width, .height = dragged.height};
        for (const auto& other : others) {
            if (placed.intersects(other)) return;
        }
        const auto dx = static_cast<double>(cx - x);
        const auto dy = static_cast<double>(cy - y);
        const double distance = std::sqrt(dx * dx + dy * dy);
        if (!best || distance < bestDistance) {
            best = DisplayOrigin{.x = placed.x, .y = placed.y};
            bestDistance = distance;
        }
    };

    for (const auto& o : others) {
        const int64_t ox = o.x;
        const int64_t oy = o.y;
        // Side by side: the vertical ranges overlap by at least one point, then top edges, bottom
        // edges or centres are levelled when within reach.
        int64_t ys = std::min(std::max(y, oy - h + 1), o.maxY() - 1);
        ys = align(ys, {oy, o.maxY() - h, oy + (o.height - h) / 2}, alignment);
        // Stacked: likewise horizontally.
        int64_t xs = std::min(std::max(x, ox - w + 1), o.maxX() - 1);
        xs = align(xs, {ox, o.maxX() - w, ox + (o.width - w) / 2}, alignment);

        consider(o.maxX(), ys);  // right of o
        consider(ox - w, ys);    // left of o
        consider(xs, o.maxY());  // below o
        consider(xs, oy - h);    // above o
    }
    return best ? *best : originBesideAll(dragged.size(), others);
}

DisplayOrigin Arrangement::originBesideAll(DisplaySize, const std::vector<DisplayRect>& others) {
    if (others.empty()) return {.x = 0, .y = 0};
    const auto rightmost = std::max_element(others.begin(), others.end(), [](const DisplayRect& a, const DisplayRect& b) {
        return a.maxX() < b.maxX();  // max_element keeps the first of equals
    });
    return saturatedOrigin(rightmost->maxX(), rightmost->y);
}

Arrangement::Point Arrangement::relocate(double x, double y, const DisplayRect& from, const DisplayRect& to) {
    if (from.width <= 0 || from.height <= 0) return {.x = static_cast<double>(to.x), .y = static_cast<double>(to.y)};
    return {.x = (x - from.x) / from.width * to.width + to.x, .y = (y - from.y) / from.height * to.height + to.y};
}

}  // namespace lumenta
