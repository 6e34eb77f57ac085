#pragma once

#include "DisplayCore/Geometry/DisplayRect.h"

#include <string>
#include <vector>

namespace lumenta::test {

// What keeps an arrangement of active displays from being complete: the main one
// (given first) away from (0, 0), two that overlap, one that touches nothing of the
// main one's group. Empty when it is complete.
std::string arrangementFaults(const std::vector<DisplayRect>& mainFirst);

}  // namespace lumenta::test
