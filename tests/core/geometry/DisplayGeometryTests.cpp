/*
 * Checks how Display derives its desktop size and bounds from its current mode. displayWith fixes
 * the origin at (-1080, 40) and gives the mode equal logical and pixel sides, so tests vary only
 * the sides and the rotation. logicalSize must copy the mode's sides, and bounds must place them
 * at that origin. Both must be empty without a mode or when a side does not fit in int32.
 */
#include "DisplayCore/Model/Display.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace lumenta {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

Display displayWith(int64_t width, int64_t height, double rotation) {
    return Display{.rotation = rotation,
                   .origin = {.x = -1080, .y = 40},
                   .currentMode = DisplayMode{.id = "m", .width = width, .height = height,
                                              .pixelWidth = width, .pixelHeight = height}};
}

// Backends list a turned display's modes as it shows them: a display at 90° whose
// current mode reads 1080 × 1920 stands 1080 wide and 1920 high in the desktop.
// The rotation never exchanges the sides a second time.
TEST(DisplayGeometry, LogicalSizeIsTheCurrentModeAsListedWhateverTheRotation) {
    // Angles off the right angles, negative zero, NaN and infinity are included to show that no
    // rotation value swaps or rejects the sides.
    for (const double rotation : {0.0, 90.0, 180.0, 270.0, -90.0, -0.0, 45.0, kNaN, kInfinity}) {
        SCOPED_TRACE(rotation);
        for (const DisplaySize size : {DisplaySize{.width = 1920, .height = 1080},
                                       DisplaySize{.width = 1080, .height = 1920}}) {
            const auto display = displayWith(size.width, size.height, rotation);
            EXPECT_EQ(display.logicalSize(), size);
            EXPECT_EQ(display.bounds(), (DisplayRect{.x = -1080, .y = 40, .width = size.width, .height = size.height}));
        }
    }
}

TEST(DisplayGeometry, NoCurrentModeHasNeitherSizeNorBounds) {
    auto display = displayWith(1920, 1080, 90);
    display.currentMode.reset();
    EXPECT_EQ(display.logicalSize(), std::nullopt);
    EXPECT_EQ(display.bounds(), std::nullopt);
}

TEST(DisplayGeometry, ModesBeyondThe32BitDesktopHaveNoExtent) {
    constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();
    // A side of exactly kMax32 still fits. One more in either side, or either int64 extreme,
    // leaves no size and no bounds.
    EXPECT_EQ(displayWith(kMax32, kMax32, 0).logicalSize(),
              (DisplaySize{.width = static_cast<int32_t>(kMax32), .height = static_cast<int32_t>(kMax32)}));
    for (const auto& display : {displayWith(kMax32 + 1, 1080, 0), displayWith(1920, kMax32 + 1, 90),
                                displayWith(std::numeric_limits<int64_t>::min(), 1080, 0),
                                displayWith(1920, std::numeric_limits<int64_t>::max(), 0)}) {
        EXPECT_EQ(display.logicalSize(), std::nullopt);
        EXPECT_EQ(display.bounds(), std::nullopt);
    }
}

}  // namespace
}  // namespace lumenta
