/*
 * Checks that DisplayError factories expose their text through what() and errorDescription(), and
 * that two errors are equal only when both the case and the text match.
 */
#include "DisplayCore/Model/DisplayError.h"

#include <gtest/gtest.h>

namespace lumenta {
namespace {

TEST(DisplayError, DescribesAndComparesByCaseAndText) {
    EXPECT_STREQ(DisplayError::pendingChange().what(), "Keep or revert the current display change first.");
    EXPECT_EQ(DisplayError::invalid("x").errorDescription(), "x");
    EXPECT_EQ(DisplayError::invalid("same"), DisplayError::invalid("same"));
    EXPECT_FALSE(DisplayError::invalid("same") == DisplayError::unavailable("same"));
    EXPECT_FALSE(DisplayError::backend("a") == DisplayError::backend("b"));
}

}  // namespace
}  // namespace lumenta
