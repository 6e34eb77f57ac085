#pragma once

#include "DisplayCore/Geometry/ArrangementEdge.h"
#include "DisplayCore/Geometry/DisplayRect.h"
#include "DisplayCore/Geometry/DisplaySize.h"
#include "DisplayCore/Model/DisplayOrigin.h"

#include <cstdint>
#include <vector>

namespace lumenta {

// The arithmetic of the desktop arrangement. Coordinates are 32-bit; every sum is done in 64 bits
// and narrowed with a check, so no input can overflow.
struct Arrangement {
    Arrangement() = delete;

    struct Point {
        double x = 0;
        double y = 0;

        friend bool operator==(const Point&, const Point&) = default;
    };

    // The origin that puts a display of the given size against that edge of the reference, aligned
    // with its top edge (left, right) or left edge (above, below).
    static DisplayOrigin origin(DisplaySize size, const DisplayRect& reference, ArrangementEdge edge);

    // Where a display dropped at `dragged` lands: against the nearest free side of one of `others`
    // (the other displays, never the dragged one), pulled within `alignment` points onto a level
    // top edge, bottom edge or centre, without overlapping any of them.
    static DisplayOrigin snap(const DisplayRect& dragged, const std::vector<DisplayRect>& others, int32_t alignment);

    // To the right of all the others, top-aligned with the rightmost; (0, 0) when there are none.
    static DisplayOrigin originBesideAll(DisplaySize size, const std::vector<DisplayRect>& others);

    // The point at the same relative place of `to` as (x, y) has in `from`; the origin of `to` when
    // `from` is empty.
    static Point relocate(double x, double y, const DisplayRect& from, const DisplayRect& to);
};

}  // namespace lumenta
