/*
 * Checks ArrangementSettling::settle. It takes one entry per display (its requested rect, its
 * previous rect and whether it was placed) plus the index of the previous main display, and
 * returns one origin per entry in the same order. A table of desks gives exact origins. A seeded
 * random run checks that every result has the main display at (0, 0), no overlap and nothing
 * floating, as judged by arrangementFaults.
 */
#include "DisplayCore/Geometry/ArrangementSettling.h"

#include "tests/support/ArrangementCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace lumenta {
namespace {

using Entry = ArrangementSettling::Entry;

DisplayRect rect(int32_t x, int32_t y, int32_t width, int32_t height) {
    return {.x = x, .y = y, .width = width, .height = height};
}

// A built-in panel as main display, and the desk's two monitors beside it.
const DisplayRect kMain = rect(0, 0, 1512, 982);
// The monitors sit flush against the main panel: the right one starts at x = 1512, the main
// panel's width, and the left one at x = −1920, minus its own width. Both are raised 98 points.
const DisplayRect kRight = rect(1512, -98, 1920, 1080);
const DisplayRect kLeft = rect(-1920, -98, 1920, 1080);

// An entry whose requested and previous rects are the same, so the display is not being moved.
Entry still(DisplayRect at) { return {.requested = at, .previous = at}; }

// One settling case: its input entries, the previous main index (nullopt when there was none), and
// the origins expected in entry order.
struct Case {
    std::string name;
    std::vector<Entry> entries;
    std::optional<size_t> previousMain;
    std::vector<DisplayOrigin> expected;
};

TEST(ArrangementSettling, CompletesArrangements) {
    // Worked example, growth to the right: the main panel widens from 1512 to 1728, so the right
    // monitor moves from x = 1512 to 1728 and the next one from 3432 to 1728 + 1920 = 3648. Growth
    // to the left keeps the right edge at 0 instead: a 2560-wide display lands at x = −2560 and
    // the one beyond it at −2560 − 1920 = −4480.
    const std::vector<Case> cases = {
        {"a settled desk stays as it is",
         {still(kMain), still(kRight), still(kLeft)},
         0,
         {{0, 0}, {1512, -98}, {-1920, -98}}},
        {"an overlapping display moves to the nearest side",
         {still(kMain), {.requested = rect(1000, 0, 1920, 1080), .previous = kRight, .placed = true}},
         0,
         {{0, 0}, {1512, 0}}},
        {"a floating display comes back to touch",
         {still(kMain), {.requested = rect(3000, 40, 1920, 1080), .previous = kRight, .placed = true}},
         0,
         {{0, 0}, {1512, 40}}},
        {"growth to the right pushes what lies beyond",
         {{.requested = rect(0, 0, 1728, 1117), .previous = kMain}, still(kRight),
          still(rect(3432, -98, 1920, 1080))},
         0,
         {{0, 0}, {1728, -98}, {3648, -98}}},
        {"growth to the left keeps the edge next to the main display",
         {still(kMain), {.requested = rect(-1920, -98, 2560, 1440), .previous = kLeft},
          still(rect(-3840, -98, 1920, 1080)), still(kRight)},
         0,
         {{0, 0}, {-2560, -98}, {-4480, -98}, {1512, -98}}},
        {"growth upwards keeps the bottom edge above the main display",
         {still(kMain), {.requested = rect(0, -1080, 2560, 1440), .previous = rect(0, -1080, 1920, 1080)}},
         0,
         {{0, 0}, {0, -1440}}},
        {"two at (0, 0): the main display stays, the other settles beside it",
         {still(kMain), {.requested = rect(0, 0, 1920, 1080), .placed = true}},
         0,
         {{0, 0}, {0, 982}}},
        {"two at (0, 0) without a former main display: the placed one is main",
         {{.requested = rect(0, 0, 1512, 982)}, {.requested = rect(0, 0, 1920, 1080), .placed = true}},
         std::nullopt,
         {{0, -982}, {0, 0}}},
        {"a chain of three that floats moves as one",
         {still(rect(0, 0, 1000, 1000)), {.requested = rect(1500, 0, 1000, 1000)},
          {.requested = rect(2500, 0, 1000, 1000)}},
         0,
         {{0, 0}, {1000, 0}, {2000, 0}}},
        {"a chain of three keeps its far end touching when the middle grows",
         {still(rect(0, 0, 1000, 1000)), {.requested = rect(1000, 0, 1500, 1000), .previous = rect(1000, 0, 1000, 1000)},
          still(rect(2000, 0, 1000, 1000))},
         0,
         {{0, 0}, {1000, 0}, {2500, 0}}},
        {"a placed display keeps its place; the one it covers moves",
         {still(kMain), still(kLeft), {.requested = rect(-1920, 0, 1920, 1080), .previous = kRight, .placed = true}},
         0,
         {{0, 0}, {-1920, -1080}, {-1920, 0}}},
        {"no display at (0, 0): everything follows the main one there",
         {{.requested = rect(100, 50, 1512, 982), .previous = kMain, .placed = true},
          {.requested = rect(1612, 50, 1920, 1080), .previous = kRight, .placed = true}},
         0,
         {{0, 0}, {1512, 0}}},
        {"a display without a size is left where it is asked to be",
         {still(kMain), {.requested = rect(5000, 5000, 0, 0)}},
         0,
         {{0, 0}, {5000, 5000}}},
        {"extreme coordinates do not overflow",
         {still(kMain), {.requested = rect(INT32_MAX - 10, 0, 1920, 1080), .placed = true}},
         0,
         {{0, 0}, {1512, 0}}},
    };
    // The case name is printed on failure so a mismatch points to its row.
    for (const auto& test : cases) {
        EXPECT_EQ(ArrangementSettling::settle(test.entries, test.previousMain), test.expected) << test.name;
    }
}

// Whatever it is given, the result has the main display at (0, 0), no overlap, and every display
// touching the group.
TEST(ArrangementSettling, EveryResultIsACompleteArrangement) {
    // A fixed seed with a linear congruential step makes all 300 rounds the same on every run.
    // next(span) returns a value from 0 to span − 1 taken from the bits above the low eight.
    uint32_t seed = 12345;
    auto next = [&](int32_t span) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(span));
    };
    for (int round = 0; round < 300; ++round) {
        std::vector<Entry> entries;
        // Two to six displays, with x from −3000 to 2999, y from −2000 to 1999, widths 800 to 3199
        // and heights 600 to 2199. About half of them are marked placed.
        const int count = 2 + next(5);
        for (int i = 0; i < count; ++i) {
            entries.push_back({.requested = rect(next(6000) - 3000, next(4000) - 2000, 800 + next(2400), 600 + next(1600)),
                               .placed = next(2) == 0});
        }
        const auto origins = ArrangementSettling::settle(entries, 0);
        std::vector<DisplayRect> settled;
        for (size_t i = 0; i < entries.size(); ++i) {
            // Each settled rect is rebuilt from the returned origin and the requested size, since
            // settle returns only origins.
            settled.push_back(DisplayRect::from(origins[i], entries[i].requested.size()));
        }
        // An empty fault text means the arrangement passed every check.
        EXPECT_EQ(test::arrangementFaults(settled), "") << "round " << round;
    }
}

}  // namespace
}  // namespace lumenta
