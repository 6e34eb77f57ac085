/*
 * Checks the JSON form of a recovery record and the store that keeps one record in a file at a
 * fixed path. Records use a fixed expiry, two display configurations and an injected identifier,
 * so their encoded bytes can be compared exactly. The store tests save, load and clear that file
 * in a temporary folder. They cover files that are missing, damaged, replaced by a folder or
 * unwritable, and check that each failure leaves the bytes on disk unchanged.
 */
#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Persistence/FileError.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "DisplayCore/Persistence/RecoveryStore.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace lumenta {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using std::chrono::microseconds;

// Fixed identifier handed to make() so the golden bytes don't change between runs; written
// lower-case here, it is encoded upper-case.
const Uuid kFixedID = *Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
// 2024-05-01T09:30:00Z
const Date kExpiry{seconds(1714555800)};

// The second configuration sets no mode, rotation or brightness, so the golden bytes show which
// unset keys are left out and which default is written.
RecoveryRecord sampleRecord() {
    const std::vector<DisplayConfiguration> configurations{
        {.displayID = "built-in/1",
         .mode = DisplayMode{.id = "cgs:3", .width = 1512, .height = 982, .pixelWidth = 3024, .pixelHeight = 1964,
                             .refreshRate = 59.94},
         .origin = {.x = 0, .y = 0},
         .softwareBrightness = 0.5,
         .rotation = 0,
         .isEnabled = true},
        {.displayID = "external", .origin = {.x = -1920, .y = 12}, .mirrorSourceID = "built-in/1",
         .isEnabled = false},
    };
    // The third argument supplies the identifier; without it make() draws a fresh one, as the next
    // test shows.
    return RecoveryRecord::make(kExpiry, configurations, [] { return kFixedID; });
}

TEST(RecoveryRecord, GoldenBytes) {
    // Keys come out sorted at every level, indented by two spaces; the second display's unset mode
    // and rotation are absent, while its unset brightness is written as 1.
    EXPECT_EQ(JSONFile::encode(sampleRecord()), R"({
  "configurations" : [
    {
      "displayID" : "built-in/1",
      "isEnabled" : true,
      "mode" : {
        "height" : 982,
        "id" : "cgs:3",
        "pixelHeight" : 1964,
        "pixelWidth" : 3024,
        "refreshRate" : 59.94,
        "width" : 1512
      },
      "origin" : {
        "x" : 0,
        "y" : 0
      },
      "rotation" : 0,
      "softwareBrightness" : 0.5
    },
    {
      "displayID" : "external",
      "isEnabled" : false,
      "mirrorSourceID" : "built-in/1",
      "origin" : {
        "x" : -1920,
        "y" : 12
      },
      "softwareBrightness" : 1
    }
  ],
  "expiresAt" : "2024-05-01T09:30:00Z",
  "id" : "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"
})");
}

TEST(RecoveryRecord, MakeTakesANewIdentifierEachTime) {
    const RecoveryRecord a = RecoveryRecord::make(kExpiry, {});
    const RecoveryRecord b = RecoveryRecord::make(kExpiry, {});
    // Two records with the same expiry and the same configurations still differ, because only
    // their identifiers tell them apart.
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a, b);
}

TEST(RecoveryStore, RoundTripKeepsIdAndConfigurationsExactlyAndTheExpiryToTheSecond) {
    test::TempFolder temp;
    const RecoveryStore store{.url = temp / "data/Lumenta/recovery.json"};
    RecoveryRecord record = sampleRecord();
    // Adds 0.999999 s: the file keeps whole seconds only, so 09:30:00.999999 reads back as
    // 09:30:00, truncated rather than rounded up to 09:30:01.
    record.expiresAt += microseconds(999'999);

    store.save(record);
    const auto loaded = store.load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->id, record.id);
    EXPECT_EQ(loaded->configurations, record.configurations);
    EXPECT_EQ(loaded->expiresAt, kExpiry);
}

TEST(RecoveryStore, MissingFileLoadsAsNothingAndClearsWithoutError) {
    test::TempFolder temp;
    // A missing file in an existing folder and one under missing folders both count as no record.
    for (const fs::path& url : {temp / "recovery.json", temp / "no/such/folder/recovery.json"}) {
        const RecoveryStore store{.url = url};
        EXPECT_EQ(store.load(), std::nullopt);
        EXPECT_NO_THROW(store.clear());
    }
    // Neither load nor clear created any file or folder.
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

TEST(RecoveryStore, DamagedFilesThrowAndStayOnDisk) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"not JSON", "{\"id\" : "},
        {"missing expiresAt", R"({"id" : "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "configurations" : []})"},
        {"missing id", R"({"expiresAt" : "2024-05-01T09:30:00Z", "configurations" : []})"},
        {"missing configurations",
         R"({"id" : "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "expiresAt" : "2024-05-01T09:30:00Z"})"},
        {"fraction of a second", R"({"id" : "E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                                     "expiresAt" : "2024-05-01T09:30:00.250Z", "configurations" : []})"},
        {"malformed id", R"({"id" : "E621E1F8", "expiresAt" : "2024-05-01T09:30:00Z", "configurations" : []})"},
        {"array at the top", "[]"},
    };
    test::TempFolder temp;
    const RecoveryStore store{.url = temp / "recovery.json"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFileBytes(store.url, c.bytes);
        // Each damaged file is an error rather than an absent record, and load leaves it on disk
        // byte for byte; a fractional second is refused when reading, although save writes whole
        // seconds only.
        EXPECT_THROW((void)store.load(), JsonDecodingError);
        EXPECT_EQ(test::readFileBytes(store.url), c.bytes);
    }
}

TEST(RecoveryStore, AcceptsAnOffsetDateAndIgnoresUnknownKeys) {
    test::TempFolder temp;
    const RecoveryStore store{.url = temp / "recovery.json"};
    // A lower-case identifier, a +02:00 offset naming the same instant as 09:30:00Z, and an extra
    // key named note.
    test::writeFileBytes(store.url, R"({"id" : "e621e1f8-c36c-495a-93fc-0c247a3e6e5f",
        "expiresAt" : "2024-05-01T11:30:00+02:00", "configurations" : [], "note" : "x"})");
    const auto loaded = store.load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, (RecoveryRecord{.id = kFixedID, .expiresAt = kExpiry, .configurations = {}}));
}

TEST(RecoveryStore, ClearRemovesTheFileButNeverAFolder) {
    test::TempFolder temp;
    const RecoveryStore store{.url = temp / "recovery.json"};
    store.save(sampleRecord());
    store.clear();
    EXPECT_FALSE(fs::exists(store.url));

    fs::create_directories(store.url / "inside");
    // A folder at the file's path is not removed, even one with contents; clear reports a
    // FileError instead.
    EXPECT_THROW(store.clear(), FileError);
    EXPECT_TRUE(fs::is_directory(store.url / "inside"));
    // A folder where the file should be is an error on reading too, not "no record".
    EXPECT_THROW((void)store.load(), FileError);
}

TEST(RecoveryStore, FailedSaveKeepsThePreviousRecord) {
    test::TempFolder temp;
    const RecoveryStore store{.url = temp / "recovery.json"};
    store.save(sampleRecord());
    const std::string before = test::readFileBytes(store.url);

    // This store's path runs through the existing recovery file as if it were a folder, so save
    // cannot create its file there.
    const RecoveryStore blocked{.url = store.url / "recovery.json"};
    EXPECT_THROW(blocked.save(sampleRecord()), FileError);
    EXPECT_EQ(test::readFileBytes(store.url), before);
}

}  // namespace
}  // namespace lumenta
