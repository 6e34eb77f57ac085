#pragma once

#include "DisplayCore/Geometry/DisplayRect.h"
#include "DisplayCore/Model/DisplayOrigin.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace lumenta {

// How a window server completes an arrangement: the active displays that mirror nothing are
// settled so that none overlaps another and every one touches the group, with the main display at
// (0, 0). Pure arithmetic; the simulated Mac and the demo backend use it after every change.
struct ArrangementSettling {
    ArrangementSettling() = delete;

    struct Entry {
        // Where the display is asked to be, at its new size.
        DisplayRect requested;
        // Where it was before the change, at its old size; absent for a display that was not on
        // the desktop.
        std::optional<DisplayRect> previous;
        // The change asked for this place (a new one): such displays keep their places in
        // preference to the others.
        bool placed = false;
    };

    // The settled origin of every entry, in the same order.
    //
    // - The main display is the one asked to be at (0, 0) (the former main one when several are,
    //   else the first placed one, else the first); when none is, the former main one (else the
    //   first) and everything with it shift so that it is at (0, 0).
    // - A display that keeps its place but changes size keeps the edges it shares on the side of
    //   the main display and moves its far edges; the displays beyond a far edge that moves move
    //   along with it.
    // - Then, main first, placed displays next and the others by their distance from the main
    //   one: a display that overlaps one already settled moves to the nearest place that touches
    //   them without overlapping any.
    // - Last, a group of displays that touches nothing of the main display's group moves as one,
    //   by the shortest way, until it touches it.
    static std::vector<DisplayOrigin> settle(const std::vector<Entry>& entries,
                                             std::optional<size_t> previousMain = std::nullopt);
};

}  // namespace lumenta
