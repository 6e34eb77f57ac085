#pragma once

#include "DisplayCore/Geometry/DisplaySize.h"
#include "DisplayCore/Model/DisplayOrigin.h"

#include <cstdint>

namespace lumenta {

// A rectangle in global desktop coordinates (logical points, y grows downward). It covers the
// half-open ranges x…maxX and y…maxY.
struct DisplayRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    friend bool operator==(const DisplayRect&, const DisplayRect&) = default;

    static DisplayRect from(DisplayOrigin origin, DisplaySize size) {
        return {.x = origin.x, .y = origin.y, .width = size.width, .height = size.height};
    }

    // The far edges, in 64 bits so that they are exact for every rectangle; a caller that needs
    // them as coordinates narrows them with a check.
    int64_t maxX() const { return int64_t{x} + width; }
    int64_t maxY() const { return int64_t{y} + height; }
    DisplaySize size() const { return {.width = width, .height = height}; }

    // A proper overlap; rectangles that only share an edge or a corner do not intersect.
    bool intersects(const DisplayRect& other) const;
    // Not intersecting, and sharing a piece of edge of positive length (a corner is not enough).
    bool touches(const DisplayRect& other) const;
};

}  // namespace lumenta
