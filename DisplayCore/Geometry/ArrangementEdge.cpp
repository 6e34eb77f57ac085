/*
 * Converts arrangement edges to their raw text and back; the reverse lookup compares against
 * rawValue itself, so both directions use the same four strings.
 */
#include "DisplayCore/Geometry/ArrangementEdge.h"

namespace lumenta {

std::string_view rawValue(ArrangementEdge edge) {
    switch (edge) {
        case ArrangementEdge::left: return "Left";
        case ArrangementEdge::right: return "Right";
        case ArrangementEdge::above: return "Above";
        case ArrangementEdge::below: return "Below";
    }
    return "Left";  // not reached for a valid enumerator
}

std::optional<ArrangementEdge> arrangementEdgeFromRawValue(std::string_view raw) {
    // A linear scan over the four picker edges; their texts are all distinct, so the first match
    // is the only one, and empty text matches none.
    for (const auto edge : kAllArrangementEdges) {
        if (rawValue(edge) == raw) return edge;
    }
    return std::nullopt;
}

}  // namespace lumenta
