#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace lumenta {

// The side of a reference display on which another display is placed.
enum class ArrangementEdge { left, right, above, below };

// The order of the edge picker.
inline constexpr std::array<ArrangementEdge, 4> kAllArrangementEdges{ArrangementEdge::left, ArrangementEdge::right,
                                                                     ArrangementEdge::above, ArrangementEdge::below};

// "Left", "Right", "Above", "Below"; also the edge's id.
std::string_view rawValue(ArrangementEdge edge);
// Exact and case-sensitive; absent for any other text.
std::optional<ArrangementEdge> arrangementEdgeFromRawValue(std::string_view raw);

}  // namespace lumenta
