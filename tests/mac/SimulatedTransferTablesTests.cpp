/*
 * Tests the simulated transfer tables reached through a SimulatedMachine's platform: fixture
 * validation of gamma settings, reads into buffers of a given capacity, argument checks, injected
 * faults, restoring the system settings, and the read-back offset. Reads go through
 * readWithCapacity, which pre-fills its buffers so that untouched entries stay visible. The
 * simulated side's table() shows what the machine holds, and the journal tells this process's
 * calls apart from another program's changes.
 */
#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "Platform/Simulated/MachineFixture.h"
#include "Platform/Simulated/SimulatedTransferTables.h"
#include "tests/mac/SimulatedMachine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace lumenta {
namespace {

using test::SimulatedMachine;
using test::testMachine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Table = SimulatedTransferTables::Table;

// Only the red channel is kept; the tests need nothing from green or blue.
struct ReadResult {
    int32_t status = 0;
    uint32_t sampleCount = 0;
    std::vector<float> red;
};

// Every buffer starts at -1, a value outside the 0 to 1 range of the tables, so any entry left
// unwritten by the read shows up as -1.
ReadResult readWithCapacity(TransferTables& tables, DisplayID display, size_t capacity) {
    std::vector<float> red(capacity, -1.0f), green(capacity, -1.0f), blue(capacity, -1.0f);
    ReadResult result;
    // sampleCount is an out parameter and is filled even though only status is returned.
    result.status = tables.readTransferTable(display, red, green, blue, result.sampleCount);
    result.red = red;
    return result;
}

TEST(SimulatedTransferTablesFixture, GammaValuesOutOfRangeAreRefusedWithThePath) {
    struct Case {
        const char* gamma;
        const char* problem;
    };
    // Each case breaks one gamma field: an entry count of 0 or 1025, a peak of 17, a negative
    // startPeak, a readBackOffset of 2, or a string where a number belongs.
    const std::vector<Case> cases{
        {R"({"entries": 0})", "displays[0].gamma.entries"},
        {R"({"entries": 1025})", "displays[0].gamma.entries"},
        {R"({"peak": 17})", "displays[0].gamma.peak"},
        {R"({"startPeak": -0.5})", "displays[0].gamma.startPeak"},
        {R"({"readBackOffset": 2})", "displays[0].gamma.readBackOffset"},
        {R"({"peak": "bright"})", "displays[0].gamma.peak"},
    };
    for (const Case& c : cases) {
        // The gamma object is placed inside a minimal one-display fixture, so the error's path
        // always starts with displays[0].gamma.
        const std::string json =
            std::string(R"({"displays": [{"id": 1, "name": "A", "modes": [], "gamma": )") + c.gamma + "}]}";
        try {
            MachineFixture::parse(json);
            ADD_FAILURE() << c.gamma;
        } catch (const JsonDecodingError& error) {
            // The decoding error must name the path of the bad field, not only fail.
            EXPECT_THAT(error.what(), HasSubstr(c.problem)) << c.gamma;
        }
    }
}

TEST(SimulatedTransferTables, ReadFillsAtMostTheCapacityAndReportsTheCount) {
    SimulatedMachine machine(testMachine("gamma-short-table.json"));
    auto& tables = *machine.platform.transferTables;

    // Display 1 has 256 entries, so the whole buffer is filled and the last entry is 1.0.
    const ReadResult full = readWithCapacity(tables, 1, 256);
    EXPECT_EQ(full.status, 0);
    EXPECT_EQ(full.sampleCount, 256u);
    EXPECT_EQ(full.red[255], 1.0f);

    // A 128-entry table leaves the rest of the buffers untouched.
    const ReadResult shortTable = readWithCapacity(tables, 2, 256);
    EXPECT_EQ(shortTable.sampleCount, 128u);
    EXPECT_EQ(shortTable.red[127], 1.0f);
    EXPECT_EQ(shortTable.red[128], -1.0f);

    const ReadResult small = readWithCapacity(tables, 1, 16);
    EXPECT_EQ(small.sampleCount, 16u);
    // The read is truncated, not resampled: with capacity 16 it returns the first 16 entries of
    // the 256-entry ramp, so entry 15 is 15/255.
    EXPECT_EQ(small.red[15], 15.0f / 255.0f);

    // The journal records the capacity passed by each read, not the count returned.
    EXPECT_THAT(machine.mac->journal("CGGetDisplayTransferByTable"),
                ElementsAre("CGGetDisplayTransferByTable(1, 256)", "CGGetDisplayTransferByTable(2, 256)",
                            "CGGetDisplayTransferByTable(1, 16)"));
}

TEST(SimulatedTransferTables, UnknownDisplaysAndUnevenChannelsAreIllegalArguments) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    auto& tables = *machine.platform.transferTables;
    const std::vector<float> ramp(256, 0.5f), shorter(255, 0.5f);

    // 1001 is returned for an unknown display 9 on both read and write, for channels of 256 and
    // 255 entries, and for empty channels.
    EXPECT_EQ(readWithCapacity(tables, 9, 256).status, 1001);
    EXPECT_EQ(tables.writeTransferTable(9, ramp, ramp, ramp), 1001);
    EXPECT_EQ(tables.writeTransferTable(1, ramp, shorter, ramp), 1001);
    EXPECT_EQ(tables.writeTransferTable(1, {}, {}, {}), 1001);

    machine.mac->unplug(3);
    EXPECT_EQ(readWithCapacity(tables, 3, 256).status, 1001);
    // Unplugging display 3 also removes its table from the simulated side.
    EXPECT_FALSE(machine.mac->transferTables().table(3).has_value());
}

TEST(SimulatedTransferTables, FaultsFailReadsAndWritesOfOneDisplay) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    auto& tables = *machine.platform.transferTables;
    machine.mac->inject(Fault{.call = "CGGetDisplayTransferByTable", .display = 2, .status = 1000});
    // A refusal and an exception on the write path both come back as status 1000, like the read
    // fault's status.
    machine.mac->inject(Fault{.call = "CGSetDisplayTransferByTable", .display = 2, .refuse = true});
    machine.mac->inject(Fault{.call = "CGSetDisplayTransferByTable", .display = 3, .exceptionName = "Boom"});
    const std::vector<float> half(256, 0.5f);

    EXPECT_EQ(readWithCapacity(tables, 2, 256).status, 1000);
    EXPECT_EQ(readWithCapacity(tables, 1, 256).status, 0);
    EXPECT_EQ(tables.writeTransferTable(2, half, half, half), 1000);
    EXPECT_EQ(tables.writeTransferTable(3, half, half, half), 1000);
    // The failed writes leave display 2 with the same ramp(256, 1) that a restore sets.
    EXPECT_EQ(machine.mac->transferTables().table(2), SimulatedTransferTables::ramp(256, 1));
}

TEST(SimulatedTransferTables, WrittenTablesStayUntilTheSystemSettingsAreRestored) {
    SimulatedMachine machine(testMachine("gamma-left-over-bright.json"));
    auto& tables = *machine.platform.transferTables;
    auto& simulated = machine.mac->transferTables();
    const std::vector<float> half(256, 0.5f);

    // Display 2 starts with the table another program left.
    EXPECT_EQ(simulated.table(2), SimulatedTransferTables::ramp(256, 1.2));
    ASSERT_EQ(tables.writeTransferTable(1, half, half, half), 0);
    EXPECT_EQ(simulated.table(1), (Table{half, half, half}));

    // Restoring puts every display back to ramp(256, 1), including display 2 from the fixture, and
    // is journalled once.
    tables.restoreColorSyncSettings();
    EXPECT_EQ(simulated.table(1), SimulatedTransferTables::ramp(256, 1));
    EXPECT_EQ(simulated.table(2), SimulatedTransferTables::ramp(256, 1));
    EXPECT_THAT(machine.mac->journal("CGDisplayRestoreColorSyncSettings"),
                ElementsAre("CGDisplayRestoreColorSyncSettings()"));

    // Another program's restore and writes are not this process's calls.
    ASSERT_EQ(tables.writeTransferTable(1, half, half, half), 0);
    // Another program's restore resets display 1 and its write sets display 3, yet the journal
    // keeps only the one restore made by this process.
    simulated.restoreByAnotherProgram();
    simulated.writeByAnotherProgram(3, SimulatedTransferTables::ramp(256, 1.5));
    EXPECT_EQ(simulated.table(1), SimulatedTransferTables::ramp(256, 1));
    EXPECT_EQ(simulated.table(3), SimulatedTransferTables::ramp(256, 1.5));
    EXPECT_EQ(machine.mac->journal("CGDisplayRestoreColorSyncSettings").size(), 1u);
}

TEST(SimulatedTransferTables, ReadBackOffsetShiftsTheMiddleEntryOfWrittenTables) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    auto& tables = *machine.platform.transferTables;
    // The offset applies to display 2 only, and only to tables written after it is set.
    machine.mac->transferTables().setReadBackOffset(2, 0.02f);
    const std::vector<float> half(256, 0.5f);

    // The table before any write reads as it is.
    EXPECT_EQ(readWithCapacity(tables, 2, 256).red[128], 128.0f / 255.0f);
    ASSERT_EQ(tables.writeTransferTable(2, half, half, half), 0);
    const ReadResult back = readWithCapacity(tables, 2, 256);
    // After the write, the middle entry of 256, index 128, reads 0.5 + 0.02 = 0.52, while index
    // 127 keeps the written 0.5.
    EXPECT_EQ(back.red[128], 0.52f);
    EXPECT_EQ(back.red[127], 0.5f);
}

}  // namespace
}  // namespace lumenta
