// Leftover temporary files of killed writers: which names are ours, and which
// files are taken.

#include "DisplayCore/Persistence/StaleTemporaryFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

namespace lumenta {
namespace {

namespace fs = std::filesystem;

void setAge(const fs::path& file, std::chrono::seconds age) {
    const auto when = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - age);
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

TEST(StaleTemporaryFiles, RemovesOnlyOldRegularFilesOfOurNaming) {
    test::TempFolder folder;
    const auto ours = [](std::string_view name) {
        return StaleTemporaryFiles::isDocumentTemporary(name, "recovery.json") ||
               StaleTemporaryFiles::isDocumentTemporary(name, "disconnected-displays.json") ||
               StaleTemporaryFiles::isSaveFileTemporary(name, "Lumenta.ini");
    };
    struct Case {
        std::string name;
        bool removed;
        std::chrono::seconds age = std::chrono::minutes(5);
    };
    const Case cases[] = {
        {".recovery.json.0A1B2C3D", true},
        {".recovery.json.a1B2c3", true},  // the named fallback
        {".disconnected-displays.json.FFFFFFFF", true},
        {"Lumenta.ini.AbxyCd", true},
        // Not ours, or not quite our naming.
        {"recovery.json", false},
        {"disconnected-displays.json", false},
        {"Lumenta.ini", false},
        {"Lumenta.ini.lock", false},
        {".recovery.json.0a1b2c3d", false},   // lower-case hexadecimal is not what we write
        {".recovery.json.0A1B2C3", false},    // too short
        {".recovery.json.0A1B2C3D4", false},  // too long
        {".recovery.json.", false},
        {".settings.json.0A1B2C3D", false},
        {"Lumenta.ini.AbxyC!", false},
        {"Lumenta.ini.Ab12Cd", false},  // the library writes letters only
        {".Lumenta.ini.Ab12Cd", false},
        {"notes.txt", false},
        // Ours but young: a write may be under way.
        {".recovery.json.12345678", false, std::chrono::seconds(1)},
        {"Lumenta.ini.yoUngX", false, std::chrono::seconds(1)},
    };
    for (const Case& c : cases) {
        test::writeFileBytes(folder / c.name, "x");
        setAge(folder / c.name, c.age);
    }
    // Names of ours on things that are no files of ours.
    fs::create_directory(folder / ".recovery.json.DDDDDDDD");
    setAge(folder / ".recovery.json.DDDDDDDD", std::chrono::minutes(5));
    test::writeFileBytes(folder / "target", "kept");
    fs::create_symlink("target", folder / ".recovery.json.EEEEEEEE");
    setAge(folder / ".recovery.json.EEEEEEEE", std::chrono::minutes(5));
    ASSERT_EQ(::mkfifo((folder / "Lumenta.ini.fiFoXy").c_str(), 0600), 0);
    setAge(folder / "Lumenta.ini.fiFoXy", std::chrono::minutes(5));

    const std::vector<fs::path> removed = StaleTemporaryFiles::remove(folder.path(), ours);
    for (const Case& c : cases) {
        EXPECT_EQ(fs::exists(fs::symlink_status(folder / c.name)), !c.removed) << c.name;
        EXPECT_EQ(std::count(removed.begin(), removed.end(), folder / c.name), c.removed ? 1 : 0) << c.name;
    }
    EXPECT_TRUE(fs::is_directory(folder / ".recovery.json.DDDDDDDD"));
    EXPECT_TRUE(fs::is_symlink(folder / ".recovery.json.EEEEEEEE"));
    EXPECT_EQ(test::readFileBytes(folder / "target"), "kept");
    EXPECT_TRUE(fs::is_fifo(folder / "Lumenta.ini.fiFoXy"));
}

TEST(StaleTemporaryFiles, AMissingFolderRemovesNothing) {
    test::TempFolder folder;
    EXPECT_TRUE(StaleTemporaryFiles::remove(folder / "none", [](std::string_view) { return true; }).empty());
}

}  // namespace
}  // namespace lumenta
