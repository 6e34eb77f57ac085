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

TEST(DisplayGeometry, LogicalSizeFollowsRotation) {
    struct Case {
        double rotation;
        bool exchanged;
    };
    const Case cases[] = {
        {.rotation = 0, .exchanged = false},       {.rotation = 180, .exchanged = false},
        {.rotation = -180, .exchanged = false},    {.rotation = 360, .exchanged = false},
        {.rotation = -0.0, .exchanged = false},    {.rotation = 90, .exchanged = true},
        {.rotation = 270, .exchanged = true},      {.rotation = -90, .exchanged = true},
        {.rotation = 45, .exchanged = true},       {.rotation = kNaN, .exchanged = true},
        {.rotation = kInfinity, .exchanged = true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        const auto display = displayWith(1920, 1080, c.rotation);
        const DisplaySize expected = c.exchanged ? DisplaySize{.width = 1080, .height = 1920}
                                                 : DisplaySize{.width = 1920, .height = 1080};
        EXPECT_EQ(display.logicalSize(), expected);
        EXPECT_EQ(display.bounds(), DisplayRect::from(display.origin, expected));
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
