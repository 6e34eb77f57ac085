/*
 * Checks a main-first list of display rectangles: the main one must sit at (0, 0), each rectangle
 * must link to the main one through a chain of touching rectangles, and no two may intersect. Each
 * fault is appended as text ending in "; ".
 */
#include "tests/support/ArrangementCheck.h"

namespace lumenta::test {

namespace {

std::string describe(const DisplayRect& rect) {
    return std::to_string(rect.width) + " × " + std::to_string(rect.height) + " at (" + std::to_string(rect.x) +
           ", " + std::to_string(rect.y) + ")";
}

}  // namespace

std::string arrangementFaults(const std::vector<DisplayRect>& mainFirst) {
    if (mainFirst.empty()) return "no display";
    std::string faults;
    if (mainFirst[0].x != 0 || mainFirst[0].y != 0) faults += "main display " + describe(mainFirst[0]) + "; ";
    std::vector<bool> reached(mainFirst.size(), false);
    reached[0] = true;
    // Passes repeat until one adds nothing, since a rectangle reached late in a pass may touch one
    // already scanned.
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t a = 0; a < mainFirst.size(); ++a) {
            for (size_t b = 0; b < mainFirst.size(); ++b) {
                if (reached[a] && !reached[b] && mainFirst[a].touches(mainFirst[b])) reached[b] = grew = true;
            }
        }
    }
    for (size_t a = 0; a < mainFirst.size(); ++a) {
        if (!reached[a]) faults += describe(mainFirst[a]) + " floats; ";
        for (size_t b = a + 1; b < mainFirst.size(); ++b) {
            if (mainFirst[a].intersects(mainFirst[b])) {
                faults += describe(mainFirst[a]) + " overlaps " + describe(mainFirst[b]) + "; ";
            }
        }
    }
    return faults;
}

}  // namespace lumenta::test
