/*
 * Tests AppleBrightnessController two ways: against the simulated Mac's DisplayServices symbols,
 * where availability depends on which functions and framework load, and against scripted get and
 * set functions held in Panel. A read fails as unavailable on a nonzero status, and as a backend
 * error on any level outside 0 to 1 or not finite. A write rejects such levels before any call,
 * then reads first, sets, and returns the read-back level. Outcome turns each call into a message
 * and kind for comparison.
 */
#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayMac/MonitorControls/AppleBrightnessController.h"
#include "Platform/Simulated/SimulatedHardware.h"
#include "tests/mac/DDCTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumenta {
namespace {

using test::deskWith;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Outcome {
    std::string message;
    // outcomeOf's "no error" outcome leaves this default kind, so an expected success matches only
    // with the default too.
    DisplayError::Kind kind = DisplayError::Kind::pendingChange;
    friend bool operator==(const Outcome&, const Outcome&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
        return out << static_cast<int>(outcome.kind) << " " << outcome.message;
    }
};

template <class Call>
Outcome outcomeOf(Call&& call) {
    try {
        call();
    } catch (const DisplayError& error) {
        // Returns the message and kind of the DisplayError; any other exception passes through to
        // the test.
        return {error.what(), error.kind()};
    }
    return {"no error"};
}

TEST(AppleBrightnessSimulated, ReadsAndWritesTheBuiltInBacklight) {
    auto machine = deskWith([](Json&) {});
    {
        AppleBrightnessController controller(machine->platform.symbols);
        EXPECT_TRUE(controller.isAvailable());
        // The simulated backlight's level is a float, so the read returns 0.8f widened, not 0.8.
        EXPECT_EQ(controller.read(1), static_cast<double>(0.8f));
        EXPECT_EQ(controller.write(0.25, 1), 0.25);
        EXPECT_EQ(machine->mac->hardware().backlightLevel(1), 0.25f);
        EXPECT_TRUE(controller.supports(1));
        EXPECT_FALSE(controller.supports(2));
        // A monitor has no backlight here: the read's status, and nothing set.
        machine->mac->clearJournal();
        // Display 2 has no backlight, so the write stops at its first read and reports that read's
        // status.
        EXPECT_EQ(outcomeOf([&] { controller.write(0.5, 2); }),
                  (Outcome{"Native brightness is unavailable for this display (status -536870201).",
                           DisplayError::Kind::unavailable}));
        EXPECT_THAT(machine->mac->journal("DisplayServicesSetBrightness"), IsEmpty());
        // No dlclose yet: the framework stays open while the controller lives.
        EXPECT_THAT(machine->mac->journal("dlclose"), IsEmpty());
    }
    // The framework is closed with the controller.
    EXPECT_EQ(machine->mac->journal("dlclose").size(), 1u);
}

TEST(AppleBrightnessSimulated, MissingFunctionsMakeItUnavailable) {
    struct Case {
        const char* symbols;
        bool opens;
    };
    // A missing function still leaves the framework opened, and closed once at the end; an
    // unopenable framework is never opened, so it is never closed.
    const Case cases[] = {
        {R"({"missing": ["DisplayServicesSetBrightness"]})", true},
        {R"({"missing": ["DisplayServicesGetBrightness"]})", true},
        {R"({"unopenable": ["/System/Library/PrivateFrameworks/DisplayServices.framework/DisplayServices"]})", false},
    };
    for (const Case& c : cases) {
        auto machine = deskWith([&](Json& fixture) { fixture["symbols"] = parseJson(c.symbols); });
        {
            AppleBrightnessController controller(machine->platform.symbols);
            // Any missing piece makes every read, write and supports call refuse, and no call
            // reaches get.
            EXPECT_FALSE(controller.isAvailable()) << c.symbols;
            const Outcome expected{"Native Apple brightness is unavailable on this system.",
                                   DisplayError::Kind::unavailable};
            EXPECT_EQ(outcomeOf([&] { controller.read(1); }), expected) << c.symbols;
            EXPECT_EQ(outcomeOf([&] { controller.write(0.5, 1); }), expected) << c.symbols;
            EXPECT_FALSE(controller.supports(1)) << c.symbols;
        }
        EXPECT_THAT(machine->mac->journal("DisplayServicesGetBrightness"), IsEmpty()) << c.symbols;
        // The framework is kept open while the controller lives, and closed only when it opened.
        EXPECT_EQ(machine->mac->journal("dlclose").size(), c.opens ? 1u : 0u) << c.symbols;
    }
}

// The two functions scripted: what get reports, and what set answers.
struct Panel {
    int32_t getStatus = 0;
    float level = 0.5f;
    bool leaveLevelAlone = false;
    int32_t setStatus = 0;
    std::vector<float> sets;

    // Both lambdas capture this, so the Panel must outlive the controller and must not be moved or
    // copied after this call.
    AppleBrightnessController controller() {
        return AppleBrightnessController(
            [this](uint32_t, float* out) {
                // With leaveLevelAlone set, get reports success but writes nothing to out.
                if (!leaveLevelAlone) *out = level;
                return getStatus;
            },
            [this](uint32_t, float value) {
                sets.push_back(value);
                // A failed set leaves level unchanged, as the read-back would see it.
                if (setStatus == 0) level = value;
                return setStatus;
            });
    }
};

TEST(AppleBrightnessController, ReadChecksStatusAndLevel) {
    struct Case {
        const char* name;
        Panel panel;
        Outcome outcome;
        double value = 0;
    };
    // A level of exactly 1 is accepted, and -0.0f reads as 0.0 without its sign bit. A success
    // status with nothing written still fails, so an untouched output is never taken as a level.
    const Case cases[] = {
        {"a level", {.level = 0.75f}, {"no error"}, 0.75},
        {"negative zero", {.level = -0.0f}, {"no error"}, 0.0},
        {"the top", {.level = 1.0f}, {"no error"}, 1.0},
        {"status 7", {.getStatus = 7}, {"Native brightness is unavailable for this display (status 7).",
                                         DisplayError::Kind::unavailable}},
        {"negative status", {.getStatus = -1}, {"Native brightness is unavailable for this display (status -1).",
                                                 DisplayError::Kind::unavailable}},
        {"above 1", {.level = 1.5f}, {"Native brightness returned an invalid value.", DisplayError::Kind::backend}},
        {"below 0", {.level = -0.01f}, {"Native brightness returned an invalid value.", DisplayError::Kind::backend}},
        {"NaN", {.level = kNaN}, {"Native brightness returned an invalid value.", DisplayError::Kind::backend}},
        {"infinity", {.level = std::numeric_limits<float>::infinity()},
         {"Native brightness returned an invalid value.", DisplayError::Kind::backend}},
        {"nothing written", {.leaveLevelAlone = true},
         {"Native brightness returned an invalid value.", DisplayError::Kind::backend}},
    };
    for (const Case& c : cases) {
        // Copied out of the const case so the lambdas can change it, and the controller is built
        // from the copy.
        Panel panel = c.panel;
        const auto controller = panel.controller();
        double value = -1;
        EXPECT_EQ(outcomeOf([&] { value = controller.read(1); }), c.outcome) << c.name;
        if (c.outcome.message == "no error") {
            EXPECT_EQ(value, c.value) << c.name;
            EXPECT_FALSE(std::signbit(value)) << c.name;
        }
    }
}

TEST(AppleBrightnessController, WriteChecksTheLevelReadsFirstAndReadsBack) {
    Panel panel;
    auto controller = panel.controller();
    // Returns the read-back level at float precision, not the requested double.
    EXPECT_EQ(controller.write(0.3, 1), static_cast<double>(0.3f));
    EXPECT_THAT(panel.sets, ElementsAre(0.3f));

    for (const double level : {1.01, -0.5, std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(outcomeOf([&] { controller.write(level, 1); }),
                  (Outcome{"Native brightness must be between 0% and 100%.", DisplayError::Kind::invalid}))
            << level;
    }
    // None of the four bad levels reached set.
    EXPECT_EQ(panel.sets.size(), 1u);

    panel.setStatus = 5;
    // A nonzero set status is a backend error.
    EXPECT_EQ(outcomeOf([&] { controller.write(0.9, 1); }),
              (Outcome{"Native brightness write failed (status 5).", DisplayError::Kind::backend}));

    // Without a backlight the read fails first and nothing is set.
    panel.getStatus = 3;
    panel.sets.clear();
    EXPECT_EQ(outcomeOf([&] { controller.write(0.9, 1); }),
              (Outcome{"Native brightness is unavailable for this display (status 3).",
                       DisplayError::Kind::unavailable}));
    EXPECT_THAT(panel.sets, IsEmpty());
}

}  // namespace
}  // namespace lumenta
