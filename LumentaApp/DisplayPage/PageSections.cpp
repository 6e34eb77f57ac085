/*
 * Builds the ordered list of sections for a display's page from four inputs: whether the display
 * is on, its modes, how many displays are connected, and the demo flag.
 */
#include "LumentaApp/DisplayPage/PageSections.h"

#include "DisplayCore/Scaling/ExtendedScaling.h"

#include <algorithm>

namespace lumenta {

std::vector<PageSections::Kind> PageSections::of(const Display& display, size_t connectedCount, bool simulated) {
    std::vector<Kind> kinds{Kind::header};
    if (display.isEnabled) {
        kinds.push_back(Kind::brightness);
        kinds.push_back(Kind::resolution);
        // More Space appears when any single mode of the display uses extended scaling.
        if (std::any_of(display.modes.begin(), display.modes.end(),
                        [](const DisplayMode& mode) { return isExtendedScaling(mode); }))
            kinds.push_back(Kind::moreSpace);
        kinds.push_back(Kind::orientation);
        if (connectedCount >= 2) kinds.push_back(Kind::arrangement);
        if (!simulated && !display.isBuiltIn) kinds.push_back(Kind::hardware);
    }
    kinds.push_back(Kind::details);
    return kinds;
}

}  // namespace lumenta
