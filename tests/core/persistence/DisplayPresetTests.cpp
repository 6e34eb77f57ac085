/*
 * Tests the two model factories. DisplayPreset::make turns each given display's present state into
 * a configuration, in the order passed, and takes its id and creation time from injected sources.
 * DisplayGroup::make orders the display ids and drops repeats.
 */
#include "DisplayCore/Model/Display.h"
#include "DisplayCore/Model/DisplayGroup.h"
#include "DisplayCore/Model/DisplayPreset.h"

#include <gtest/gtest.h>

namespace lumenta {
namespace {

// An id source that returns an equal Uuid on every call, so the id a factory stores can be
// compared with a second call.
Uuid fixedID() {
    Uuid id;
    id.bytes[0] = 9;
    return id;
}

TEST(DisplayPreset, MakeTakesEachDisplaysPresentStateInOrder) {
    const Date now = *parseISO8601("2024-05-01T09:30:00Z");
    const Display left{.id = "left", .name = "Left", .rotation = 90, .softwareBrightness = 0.4};
    const Display right{.id = "right", .name = "Right", .isEnabled = false};
    // Right is passed before left and stays first, so configurations are not sorted; the name
    // keeps its padding untrimmed.
    const DisplayPreset preset = DisplayPreset::make("  Evening ", {right, left}, fixedID, now);
    EXPECT_EQ(preset.id, fixedID());
    EXPECT_EQ(preset.name, "  Evening ");
    EXPECT_EQ(preset.createdAt, now);
    EXPECT_EQ(preset.configurations,
              (std::vector<DisplayConfiguration>{DisplayConfiguration::from(right), DisplayConfiguration::from(left)}));

    const DisplayPreset empty = DisplayPreset::make("Empty", {});
    EXPECT_TRUE(empty.configurations.empty());
    // Without an injected source, two calls give two different ids.
    EXPECT_NE(empty.id, DisplayPreset::make("Empty", {}).id);
}

TEST(DisplayGroup, MakeSortsTheIdsAndDropsRepeats) {
    const DisplayGroup group = DisplayGroup::make("Desk", {"b", "a", "b", "B", "ä", "a"}, fixedID);
    EXPECT_EQ(group.id, fixedID());
    EXPECT_EQ(group.name, "Desk");
    // Ids sort by byte: "B" (0x42) comes before "a" (0x61) and "b", and "ä", whose UTF-8 starts
    // with 0xC3, comes last; the repeated "a" and "b" collapse to one each.
    EXPECT_EQ(group.displayIDs, (std::vector<std::string>{"B", "a", "b", "ä"}));
    EXPECT_TRUE(DisplayGroup::make("None", {}).displayIDs.empty());
}

}  // namespace
}  // namespace lumenta
