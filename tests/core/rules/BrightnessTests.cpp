/*
 * Tests the software brightness rules. Brightness gives a minimum per DimmingMethod, and validate
 * throws DisplayError::invalid with a method-specific message for anything outside [minimum, 1],
 * including infinities and NaN. CombinedBrightness::levels maps one slider position to a hardware
 * and a software level, and position maps the pair back. The last test checks that the two are
 * inverses at both floors.
 */
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Rules/Brightness.h"
#include "DisplayCore/Rules/CombinedBrightness.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace lumenta {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The messages must match validate's text exactly, since each refusal is compared as a whole
// DisplayError.
constexpr auto kOverlayMessage = "Software brightness must be between 15% and 100%.";
constexpr auto kColorTableMessage = "Software brightness must be between 5% and 100%.";

TEST(Brightness, MinimumPerMethod) {
    // The minimum with no method is the overlay one.
    EXPECT_EQ(Brightness::minimum(), 0.15);
    EXPECT_EQ(Brightness::minimum(DimmingMethod::overlay), 0.15);
    EXPECT_EQ(Brightness::minimum(DimmingMethod::colorTable), 0.05);
}

TEST(Brightness, Validate) {
    struct Case {
        double value;
        DimmingMethod method;
        std::optional<std::string> refusal;  // absent: passes
    };
    // Both ends are inclusive: 0.05 passes for colorTable and 1.0 passes for both methods, while
    // 0.1499, 0.0499 and 1.0001 fail. NaN, which fails every ordered comparison, must be refused
    // too.
    const Case cases[] = {
        {.value = 0.05, .method = DimmingMethod::colorTable},
        {.value = 0.05, .method = DimmingMethod::overlay, .refusal = kOverlayMessage},
        {.value = 0.15, .method = DimmingMethod::overlay},
        {.value = 0.1499, .method = DimmingMethod::overlay, .refusal = kOverlayMessage},
        {.value = 0.0499, .method = DimmingMethod::colorTable, .refusal = kColorTableMessage},
        {.value = 1.0, .method = DimmingMethod::overlay},
        {.value = 1.0, .method = DimmingMethod::colorTable},
        {.value = 1.0001, .method = DimmingMethod::overlay, .refusal = kOverlayMessage},
        {.value = 1.0001, .method = DimmingMethod::colorTable, .refusal = kColorTableMessage},
        {.value = 0, .method = DimmingMethod::colorTable, .refusal = kColorTableMessage},
        {.value = -1, .method = DimmingMethod::overlay, .refusal = kOverlayMessage},
        {.value = kInfinity, .method = DimmingMethod::overlay, .refusal = kOverlayMessage},
        {.value = -kInfinity, .method = DimmingMethod::colorTable, .refusal = kColorTableMessage},
        {.value = kNaN, .method = DimmingMethod::overlay, .refusal = kOverlayMessage},
        {.value = kNaN, .method = DimmingMethod::colorTable, .refusal = kColorTableMessage},
    };
    for (const auto& c : cases) {
        // rawValue gives the method's string form, so a failing case can be told apart in the
        // trace.
        SCOPED_TRACE(std::to_string(c.value) + " " + std::string(rawValue(c.method)));
        try {
            Brightness::validate(c.value, c.method);
            EXPECT_FALSE(c.refusal) << "accepted";
        } catch (const DisplayError& error) {
            // ASSERT rather than EXPECT, because the next line dereferences the optional. On an
            // unexpected refusal the whole test stops here.
            ASSERT_TRUE(c.refusal) << "refused: " << error.what();
            EXPECT_EQ(error, DisplayError::invalid(*c.refusal));
        }
    }
}

// The cases fit a slider split at 0.5. Below it, hardware stays 0 and software rises linearly from
// the floor to 1: 0.25 gives 0.15 + 0.85 × 0.5 = 0.575. Above it, software stays 1 and hardware is
// 2 × position − 1: 0.75 gives 0.5. Positions outside [0, 1] are clamped, and NaN acts like 0.
TEST(CombinedBrightness, Levels) {
    struct Case {
        double position, floor, hardware, software;
    };
    const Case cases[] = {
        {.position = 0, .floor = 0.15, .hardware = 0, .software = 0.15},
        {.position = 0.25, .floor = 0.15, .hardware = 0, .software = 0.575},
        {.position = 0.5, .floor = 0.15, .hardware = 0, .software = 1},
        {.position = 0.75, .floor = 0.15, .hardware = 0.5, .software = 1},
        {.position = 1, .floor = 0.15, .hardware = 1, .software = 1},
        {.position = 2, .floor = 0.15, .hardware = 1, .software = 1},
        {.position = kInfinity, .floor = 0.15, .hardware = 1, .software = 1},
        {.position = -1, .floor = 0.15, .hardware = 0, .software = 0.15},
        {.position = -kInfinity, .floor = 0.05, .hardware = 0, .software = 0.05},
        {.position = kNaN, .floor = 0.05, .hardware = 0, .software = 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const auto levels = CombinedBrightness::levels(c.position, c.floor);
        EXPECT_DOUBLE_EQ(levels.hardware, c.hardware);
        EXPECT_DOUBLE_EQ(levels.software, c.software);
    }
}

TEST(CombinedBrightness, Position) {
    struct Case {
        double hardware, software, floor, position;
    };
    // Worked through, undimmed gives 0.5 + hardware / 2, with hardware held to [0, 1] and NaN
    // taken as 0, so 0.4 gives 0.7. Dimmed gives (software − floor) / (1 − floor) / 2, held at or
    // above 0, so 0.575 with floor 0.15 gives 0.425 / 0.85 / 2 = 0.25.
    const Case cases[] = {
        // Undimmed: the hardware level decides the upper half.
        {.hardware = 0.4, .software = 1, .floor = 0.15, .position = 0.7},
        {.hardware = 0, .software = 1, .floor = 0.15, .position = 0.5},
        {.hardware = 3, .software = 1, .floor = 0.15, .position = 1},
        {.hardware = -0.2, .software = 1, .floor = 0.15, .position = 0.5},
        {.hardware = kNaN, .software = 1, .floor = 0.15, .position = 0.5},
        // Just under 1 still counts as undimmed; a little lower does not.
        {.hardware = 0.4, .software = 0.9999999995, .floor = 0.15, .position = 0.7},
        {.hardware = 0.4, .software = 0.99, .floor = 0, .position = 0.495},
        // Dimmed: the hardware level plays no part.
        {.hardware = 0.3, .software = 0.5, .floor = 0, .position = 0.25},
        {.hardware = 0.9, .software = 0.5, .floor = 0, .position = 0.25},
        {.hardware = 0.3, .software = 0.575, .floor = 0.15, .position = 0.25},
        {.hardware = 0.3, .software = 0.1, .floor = 0.15, .position = 0},
        {.hardware = 0.3, .software = -kInfinity, .floor = 0.15, .position = 0},
        {.hardware = 0.3, .software = 0.5, .floor = -kInfinity, .position = 0},
        // A floor of 1 (or NaN) leaves nothing to dim: always the hardware branch.
        {.hardware = 0.4, .software = 0.2, .floor = 1, .position = 0.7},
        {.hardware = 0.4, .software = 0.2, .floor = kNaN, .position = 0.7},
        // A NaN software level is not "dimmed".
        {.hardware = 0.4, .software = kNaN, .floor = 0.15, .position = 0.7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hardware) + " " + std::to_string(c.software) + " " + std::to_string(c.floor));
        // EXPECT_DOUBLE_EQ allows a difference of up to 4 units in the last place, enough for the
        // division by 1 − floor.
        EXPECT_DOUBLE_EQ(CombinedBrightness::position(c.hardware, c.software, c.floor), c.position);
    }
}

TEST(CombinedBrightness, PositionInvertsLevels) {
    for (const double floor : {0.05, 0.15}) {
        for (const double p : {0.0, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 1.0}) {
            const auto levels = CombinedBrightness::levels(p, floor);
            // An absolute tolerance is used because a ULP-based comparison against 0 would fail on
            // any tiny rounding residue from the round trip.
            EXPECT_NEAR(CombinedBrightness::position(levels.hardware, levels.software, floor), p, 1e-12)
                << "floor " << floor << " position " << p;
        }
    }
}

}  // namespace
}  // namespace lumenta
