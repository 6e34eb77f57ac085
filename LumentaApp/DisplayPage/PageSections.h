#pragma once

#include "DisplayCore/Model/Display.h"

#include <cstddef>
#include <vector>

namespace lumenta {

// Which sections the page of one display shows, in their order.
struct PageSections {
    PageSections() = delete;
    enum class Kind { header, brightness, resolution, moreSpace, orientation, arrangement, hardware, details };
    // An enabled display shows its working sections between the header and the
    // details; More Space only with a More Space mode, arrangement only beside
    // another connected display, hardware only for an external display outside
    // demo mode. A display that is off shows the header and the details alone.
    static std::vector<Kind> of(const Display& display, size_t connectedCount, bool simulated);
};

}  // namespace lumenta
