/*
 * Tests Rotation. It covers the allowed angles in picker order, and validate, which turns a double
 * into one of the four right angles as int64_t or throws one fixed DisplayError::invalid message.
 * It also covers matches, which compares angles within strictly less than half a degree with no
 * wrap-around, and title.
 */
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Rules/Rotation.h"

#include <gtest/gtest.h>

#include <limits>

namespace lumenta {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Rotation, AllowedInPickerOrder) {
    // The order is checked, not just membership.
    EXPECT_EQ(Rotation::allowed, (std::array<int64_t, 4>{0, 90, 180, 270}));
}

TEST(Rotation, ValidateAcceptsTheFourRightAngles) {
    for (const auto degrees : Rotation::allowed) {
        EXPECT_EQ(Rotation::validate(static_cast<double>(degrees)), degrees);
    }
    // -0.0 compares equal to 0, so it is accepted as 0.
    EXPECT_EQ(Rotation::validate(-0.0), 0);
}

TEST(Rotation, ValidateRefusesEverythingElseWithOneMessage) {
    // Only exact values pass. 89.999999 and denorm_min are not rounded, 360 and −90 are not
    // normalised, and 9.3e18 lies just past the int64_t range.
    const double refused[] = {90.5, 360, -90, 45, 89.999999, 1e300, -1e300, 9.3e18, kInfinity, -kInfinity, kNaN,
                              std::numeric_limits<double>::denorm_min()};
    for (const double degrees : refused) {
        SCOPED_TRACE(degrees);
        try {
            Rotation::validate(degrees);
            ADD_FAILURE() << "accepted";
        } catch (const DisplayError& error) {
            EXPECT_EQ(error, DisplayError::invalid("Rotation must be 0°, 90°, 180°, or 270°."));
        }
    }
}

TEST(Rotation, MatchesWithinHalfADegreeWithoutWrapAround) {
    struct Case {
        double a, b;
        bool matches;
    };
    // 89.5 against 90 fails, so the half-degree bound is strict. Two infinities differ by NaN and
    // ±1e308 differ by an overflowing amount, so neither pair matches.
    const Case cases[] = {
        {.a = 89.6, .b = 90, .matches = true},    {.a = 90, .b = 89.6, .matches = true},
        {.a = 89.5, .b = 90, .matches = false},   {.a = 90.5, .b = 90, .matches = false},
        {.a = 0, .b = 360, .matches = false},     {.a = -90, .b = 270, .matches = false},
        {.a = 180, .b = 180, .matches = true},    {.a = kNaN, .b = kNaN, .matches = false},
        {.a = kNaN, .b = 0, .matches = false},    {.a = kInfinity, .b = kInfinity, .matches = false},
        {.a = -1e308, .b = 1e308, .matches = false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rotation::matches(c.a, c.b), c.matches) << c.a << " vs " << c.b;
    }
}

TEST(Rotation, Titles) {
    EXPECT_EQ(Rotation::title(0), "Standard");
    EXPECT_EQ(Rotation::title(90), "90°");
    EXPECT_EQ(Rotation::title(180), "180°");
    EXPECT_EQ(Rotation::title(270), "270°");
    // Any other value is printed with its sign and a degree sign, even the smallest int64_t.
    EXPECT_EQ(Rotation::title(std::numeric_limits<int64_t>::min()), "-9223372036854775808°");
}

}  // namespace
}  // namespace lumenta
