/*
 * Checks that VirtualDisplayStore keeps a VirtualDisplayCatalog as a JSON file at its url, with
 * each test inside its own TempFolder. A missing file loads as the empty catalog and creates no
 * folders. Saving creates any missing parent folders and writes exactly the bytes JSONFile::encode
 * gives. Invalid catalogs, undecodable files, unsupported versions and paths that are not plain
 * files all throw, and the tests confirm that the bytes on disk and the folders stay as they were.
 */
#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Persistence/FileError.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "DisplayCore/Persistence/VirtualDisplayStore.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace lumenta {
namespace {

namespace fs = std::filesystem;

// Builds a new copy on each call, so saved and loaded values are compared against an independent
// catalog. The nonzero serial 42 lets InvalidCatalogIsNotWritten make the catalog invalid by
// setting the serial to 0.
VirtualDisplayCatalog sampleCatalog() {
    Uuid id;
    id.bytes[15] = 7;
    return VirtualDisplayCatalog{
        .definitions = {{.id = id,
                         .name = "Sidecar",
                         .serialNumber = 42,
                         .hiDPI = true,
                         .pixelsPerInch = 110,
                         .modes = {{.width = 1512, .height = 982, .refreshRate = 60}},
                         .connectAtLaunch = true}}};
}

TEST(VirtualDisplayStore, MissingFileIsAnEmptyCatalogAndCreatesNothing) {
    test::TempFolder temp;
    const VirtualDisplayStore store{.url = temp / "data/virtual-displays.json"};
    EXPECT_EQ(store.load(), VirtualDisplayCatalog{});
    EXPECT_EQ(store.load().schemaVersion, 1);
    // Loading must not create the parent folder as a side effect.
    EXPECT_FALSE(fs::exists(temp / "data"));
}

TEST(VirtualDisplayStore, SavesIntoMissingFoldersAndLoadsBack) {
    test::TempFolder temp;
    const VirtualDisplayStore store{.url = temp / "a/b/virtual-displays.json"};
    store.save(sampleCatalog());
    // The file must match the encoder byte for byte, so any change to JSONFile's formatting shows
    // up here.
    EXPECT_EQ(test::readFileBytes(store.url), JSONFile::encode(sampleCatalog()));
    EXPECT_EQ(store.load(), sampleCatalog());
    // Saving the empty catalog replaces the earlier contents rather than merging with them.
    store.save(VirtualDisplayCatalog{});
    EXPECT_EQ(store.load(), VirtualDisplayCatalog{});
}

TEST(VirtualDisplayStore, InvalidCatalogIsNotWritten) {
    test::TempFolder temp;
    const VirtualDisplayStore store{.url = temp / "virtual-displays.json"};
    store.save(sampleCatalog());
    const std::string before = test::readFileBytes(store.url);

    VirtualDisplayCatalog invalid = sampleCatalog();
    invalid.definitions[0].serialNumber = 0;
    EXPECT_THROW(store.save(invalid), DisplayError);
    // A refused save leaves the earlier file untouched.
    EXPECT_EQ(test::readFileBytes(store.url), before);

    const VirtualDisplayStore fresh{.url = temp / "new/virtual-displays.json"};
    EXPECT_THROW(fresh.save(invalid), DisplayError);
    // Validation runs before any folder is made.
    EXPECT_FALSE(fs::exists(temp / "new"));
}

TEST(VirtualDisplayStore, UnusableFilesThrowAndStayUntouched) {
    test::TempFolder temp;
    const fs::path file = temp / "virtual-displays.json";
    const VirtualDisplayStore store{.url = file};

    std::string versionTwo = JSONFile::encode(sampleCatalog());
    // 19 is the length of the quoted key, the spacing and the digit as encode writes them. If that
    // text changed, find would return npos and replace would throw std::out_of_range.
    versionTwo.replace(versionTwo.find("\"schemaVersion\" : 1"), 19, "\"schemaVersion\" : 2");
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case undecodable[] = {
        {"empty file", ""},
        {"not JSON", "{\"schemaVersion\" : 1,"},
        {"missing key", "{\"schemaVersion\" : 1}"},
        {"wrong type", "[]"},
    };
    for (const auto& c : undecodable) {
        test::writeFileBytes(file, c.bytes);
        // Each undecodable input throws JsonDecodingError and is neither rewritten nor removed.
        EXPECT_THROW((void)store.load(), JsonDecodingError) << c.what;
        EXPECT_EQ(test::readFileBytes(file), c.bytes) << c.what;
    }

    test::writeFileBytes(file, versionTwo);
    try {
        (void)store.load();
        ADD_FAILURE() << "version 2 loaded";
    } catch (const DisplayError& error) {
        EXPECT_STREQ(error.what(),
                     "Virtual display settings require version 1, at most 16 definitions, and unique IDs and serials.");
    }
    // A file that decodes but breaks the catalog rules throws DisplayError rather than
    // JsonDecodingError, and it is also kept.
    EXPECT_EQ(test::readFileBytes(file), versionTwo);

    // A folder where the file should be, or a file where a folder should be, is
    // a read error, not a missing file.
    fs::remove(file);
    fs::create_directory(file);
    EXPECT_THROW((void)store.load(), FileError);
    EXPECT_TRUE(fs::is_directory(file));
    test::writeFileBytes(temp / "plain", "x");
    // Here the parent of the file path is a regular file, not a folder.
    EXPECT_THROW((void)VirtualDisplayStore{.url = temp / "plain/virtual-displays.json"}.load(), FileError);
}

}  // namespace
}  // namespace lumenta
