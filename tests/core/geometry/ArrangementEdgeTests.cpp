/*
 * Checks the raw text of each arrangement edge in picker order and that the text parses back to
 * the same edge. Text differing in case, whitespace or newline, empty text, and unknown words all
 * parse to nullopt.
 */
#include "DisplayCore/Geometry/ArrangementEdge.h"

#include <gtest/gtest.h>

namespace lumenta {
namespace {

TEST(ArrangementEdge, RawValuesInPickerOrder) {
    const std::string_view expected[] = {"Left", "Right", "Above", "Below"};
    ASSERT_EQ(kAllArrangementEdges.size(), std::size(expected));
    for (size_t i = 0; i < kAllArrangementEdges.size(); ++i) {
        EXPECT_EQ(rawValue(kAllArrangementEdges[i]), expected[i]);
        EXPECT_EQ(arrangementEdgeFromRawValue(expected[i]), kAllArrangementEdges[i]);
    }
}

TEST(ArrangementEdge, FromOtherTextIsNone) {
    for (const std::string_view raw : {"left", "LEFT", "Left ", "", "Top", "Below\n"}) {
        EXPECT_EQ(arrangementEdgeFromRawValue(raw), std::nullopt) << raw;
    }
}

}  // namespace
}  // namespace lumenta
