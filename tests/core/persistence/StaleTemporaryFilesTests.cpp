// Leftover temporary files of killed writers: which are proven ours, and which
// are taken.

#include "DisplayCore/Persistence/JSONFile.h"
#include "DisplayCore/Persistence/StaleTemporaryFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace lumenta {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void setAge(const fs::path& file, std::chrono::seconds age) {
    const auto when = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - age);
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

void mark(const fs::path& file, const std::string& name) {
    ASSERT_EQ(::setxattr(file.c_str(), JSONFile::kTemporaryMark, name.data(), name.size(), 0), 0) << file;
}

bool isMarked(const fs::path& file) { return ::getxattr(file.c_str(), JSONFile::kTemporaryMark, nullptr, 0) >= 0; }

bool ofOurDocuments(std::string_view name) {
    return StaleTemporaryFiles::isDocumentTemporary(name, "recovery.json") ||
           StaleTemporaryFiles::isDocumentTemporary(name, "settings.json");
}

TEST(StaleTemporaryFiles, RemovesOnlyOldFilesProvenOurs) {
    test::TempFolder folder;
    struct Case {
        std::string name;
        bool removed;
        // What the mark names: the file itself unless said; "-" for no mark.
        std::string markedAs = "";
        std::chrono::seconds age = 5min;
    };
    const Case cases[] = {
        {".recovery.json.0A1B2C3D", true},
        {".recovery.json.a1B2c3", true},  // the named fallback
        {".settings.json.FFFFFFFF", true},
        // Our naming without our mark: a person's copy, or a file of another program.
        {".settings.json.0A1B2C3D", false, "-"},
        {".recovery.json.ABCDEF", false, "-"},
        // Marked as another file: copied or renamed since.
        {".settings.json.11111111", false, ".settings.json.22222222"},
        // Marked, but no name of ours.
        {"settings.json", false},
        {"recovery.json.backup", false},
        {".recovery.json.0a1b2c3d", false},   // lower-case hexadecimal is not what we write
        {".recovery.json.0A1B2C3", false},    // too short
        {".recovery.json.0A1B2C3D4", false},  // too long
        {".recovery.json.", false},
        {".virtual-displays.json.0A1B2C3D", false},  // not asked about here
        // Ours but young: a write may be under way.
        {".recovery.json.12345678", false, "", 1s},
    };
    for (const Case& c : cases) {
        test::writeFileBytes(folder / c.name, "x");
        if (c.markedAs != "-") mark(folder / c.name, c.markedAs.empty() ? c.name : c.markedAs);
        setAge(folder / c.name, c.age);
    }
    // A name of ours on things that are no files of ours.
    fs::create_directory(folder / ".recovery.json.DDDDDDDD");
    setAge(folder / ".recovery.json.DDDDDDDD", 5min);
    test::writeFileBytes(folder / "target", "kept");
    mark(folder / "target", ".recovery.json.EEEEEEEE");
    fs::create_symlink("target", folder / ".recovery.json.EEEEEEEE");
    setAge(folder / ".recovery.json.EEEEEEEE", 5min);
    ASSERT_EQ(::mkfifo((folder / ".settings.json.AAAAAAAA").c_str(), 0600), 0);
    setAge(folder / ".settings.json.AAAAAAAA", 5min);

    const std::vector<fs::path> removed = StaleTemporaryFiles::remove(folder.path(), ofOurDocuments);
    for (const Case& c : cases) {
        EXPECT_EQ(fs::exists(fs::symlink_status(folder / c.name)), !c.removed) << c.name;
        EXPECT_EQ(std::count(removed.begin(), removed.end(), folder / c.name), c.removed ? 1 : 0) << c.name;
    }
    EXPECT_TRUE(fs::is_directory(folder / ".recovery.json.DDDDDDDD"));
    EXPECT_TRUE(fs::is_symlink(folder / ".recovery.json.EEEEEEEE"));
    EXPECT_EQ(test::readFileBytes(folder / "target"), "kept");
    EXPECT_TRUE(fs::is_fifo(folder / ".settings.json.AAAAAAAA"));
}

TEST(StaleTemporaryFiles, AFileWhoseWriterHoldsItsLockStays) {
    // Another process (panelscope, a copy over another folder) is writing it right now.
    test::TempFolder folder;
    const fs::path file = folder / ".recovery.json.0A1B2C3D";
    test::writeFileBytes(file, "x");
    mark(file, file.filename());
    setAge(file, 5min);
    const int writer = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    EXPECT_TRUE(StaleTemporaryFiles::remove(folder.path(), ofOurDocuments).empty());
    EXPECT_TRUE(fs::exists(file));
    ::close(writer);
    EXPECT_EQ(StaleTemporaryFiles::remove(folder.path(), ofOurDocuments), std::vector<fs::path>{file});
}

TEST(StaleTemporaryFiles, AWriterKilledBeforeItsRenameLeavesAFileTheCleanUpProvesOurs) {
    test::TempFolder folder;
    const fs::path document = folder / "settings.json";
    const auto later = std::chrono::system_clock::now() + 1h;

    JSONFile::writeBytes("{}", document);
    EXPECT_FALSE(isMarked(document)) << "the document keeps no mark of its temporary";

    static fs::path leftover;
    static std::vector<fs::path> removedMeanwhile;
    static fs::path folderPath;
    folderPath = folder.path();
    JSONFile::detail::beforeRename = [](const std::string& temporary) {
        leftover = temporary;
        // Under way: marked, locked, and left alone however old it looks.
        removedMeanwhile = StaleTemporaryFiles::remove(folderPath, ofOurDocuments, std::chrono::system_clock::now() + 1h);
        throw std::runtime_error("killed");
    };
    EXPECT_THROW(JSONFile::writeBytes("{\n  \"presets\" : [\n\n  ]\n}", document), std::runtime_error);
    JSONFile::detail::beforeRename = nullptr;

    ASSERT_FALSE(leftover.empty());
    EXPECT_TRUE(removedMeanwhile.empty());
    EXPECT_TRUE(ofOurDocuments(leftover.filename().string())) << leftover;
    EXPECT_TRUE(isMarked(leftover));
    EXPECT_EQ(test::readFileBytes(document), "{}");
    EXPECT_EQ(StaleTemporaryFiles::remove(folder.path(), ofOurDocuments, later), std::vector<fs::path>{leftover});
    EXPECT_EQ(test::readFileBytes(document), "{}");
}

TEST(StaleTemporaryFiles, AMissingFolderRemovesNothing) {
    test::TempFolder folder;
    EXPECT_TRUE(StaleTemporaryFiles::remove(folder / "none", [](std::string_view) { return true; }).empty());
}

}  // namespace
}  // namespace lumenta
