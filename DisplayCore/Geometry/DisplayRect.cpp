/*
 * Tests how two half-open rectangles relate: whether they overlap in a region of positive area, or
 * only share a stretch of edge. The far edges are compared as 64-bit values, so no sum overflows.
 */
#include "DisplayCore/Geometry/DisplayRect.h"

#include <algorithm>

namespace lumenta {

bool DisplayRect::intersects(const DisplayRect& other) const {
    // Two half-open ranges fail to overlap when one starts at or past the other's end. So
    // {0,0,100,50} and {100,0,10,10} do not intersect: 100 >= maxX 100.
    return !(other.x >= maxX() || x >= other.maxX() || other.y >= maxY() || y >= other.maxY());
}

bool DisplayRect::touches(const DisplayRect& other) const {
    // Overlapping rectangles are excluded first. Below that, the overlap lengths can be at most
    // zero on one axis.
    if (intersects(other)) return false;
    const int64_t verticalOverlap = std::min(maxY(), other.maxY()) - std::max<int64_t>(y, other.y);
    const int64_t horizontalOverlap = std::min(maxX(), other.maxX()) - std::max<int64_t>(x, other.x);
    const bool shareVerticalEdge = maxX() == other.x || x == other.maxX();
    const bool shareHorizontalEdge = y == other.maxY() || maxY() == other.y;
    // With a = {0,0,100,50} and b = {100,10,20,20}, the vertical overlap is min(50,30) - max(0,10)
    // = 20 > 0, and a.maxX == b.x, so they touch. With b = {100,50,20,20} both overlaps are 0, so
    // a shared corner alone is false.
    return (shareVerticalEdge && verticalOverlap > 0) || (shareHorizontalEdge && horizontalOverlap > 0);
}

}  // namespace lumenta
