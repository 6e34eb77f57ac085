// The preferences file under faults: special files, damaged and oversized files.

#include "LumentaApp/State/SettingsDefaults.h"
#include "tests/app/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumenta {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The files in the folder whose names begin "Lumenta-backup-".
std::vector<fs::path> backups(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("Lumenta-backup-", 0) == 0) found.push_back(entry.path());
    }
    return found;
}

struct Preferences {
    test::TempFolder folder;
    fs::path file = folder / "Lumenta.ini";
    std::vector<std::string> reports;

    std::unique_ptr<SettingsDefaults> open() {
        return std::make_unique<SettingsDefaults>(QString::fromStdString(file.string()),
                                                  [this](const QString& sentence) {
                                                      reports.push_back(sentence.toStdString());
                                                  });
    }
};

TEST(SettingsDefaultsFaults, WhatIsNoRegularFileIsNeitherReadNorReplaced) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        // Reading a FIFO used to wait for a writer for good, before any window.
        {"a FIFO", [](const fs::path& file) { ::mkfifo(file.c_str(), 0600); }},
        // Saving through a link to a device would put a file in the device's place.
        {"a link to a device", [](const fs::path& file) { fs::create_symlink("/dev/null", file); }},
        {"a folder", [](const fs::path& file) { fs::create_directory(file); }},
        // A loop of links leads to no file; saving used to put a plain file in its place.
        {"a link to itself", [](const fs::path& file) { fs::create_symlink(file.filename(), file); }},
        {"a loop of two links",
         [](const fs::path& file) {
             fs::create_symlink("Lumenta-other.ini", file);
             fs::create_symlink(file.filename(), file.parent_path() / "Lumenta-other.ini");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences preferences;
        c.make(preferences.file);
        const fs::file_type before = fs::symlink_status(preferences.file).type();
        auto defaults = preferences.open();
        // Values are kept for the session all the same.
        defaults->setValue("dimmingMethod", "colorTable");
        defaults->setValue("moreSpace", true);
        defaults->remove("moreSpace");
        EXPECT_EQ(defaults->text("dimmingMethod"), "colorTable");
        EXPECT_FALSE(defaults->contains("moreSpace"));
        defaults.reset();
        EXPECT_THAT(preferences.reports,
                    ElementsAre("The file “" + preferences.file.string() +
                                "” could not be read: it is not a regular file. Preferences are not saved until it "
                                "is one."));
        EXPECT_EQ(fs::symlink_status(preferences.file).type(), before);
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
        EXPECT_TRUE(backups(preferences.folder.path()).empty());
    }
}

TEST(SettingsDefaultsFaults, ALinkThatBecomesADeviceIsNotReplacedLater) {
    Preferences preferences;
    fs::create_symlink("real.ini", preferences.file);
    auto defaults = preferences.open();
    defaults->setValue("first", 1);
    EXPECT_THAT(test::readFileBytes(preferences.folder / "real.ini"), HasSubstr("first=1"));

    fs::remove(preferences.file);
    fs::create_symlink("/dev/null", preferences.file);
    defaults->setValue("second", 2);
    defaults->setValue("third", 3);
    EXPECT_EQ(defaults->value("first").toInt(), 1);
    EXPECT_EQ(defaults->value("third").toInt(), 3);
    defaults.reset();
    EXPECT_EQ(preferences.reports.size(), 1u);
    EXPECT_TRUE(fs::is_symlink(preferences.file));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(SettingsDefaultsFaults, ADamagedFileIsCopiedBesideItBeforeTheFirstWrite) {
    Preferences preferences;
    const std::string damaged = "[General]\ndimmingMethod=overlay\nno equals sign on this line\n[broken\n";
    test::writeFileBytes(preferences.file, damaged);
    auto defaults = preferences.open();
    EXPECT_EQ(defaults->text("dimmingMethod"), "overlay");
    EXPECT_TRUE(backups(preferences.folder.path()).empty()) << "reading copies nothing";

    defaults->setValue("added", "1");
    defaults->setValue("again", "2");
    const auto copies = backups(preferences.folder.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(test::readFileBytes(copies[0]), damaged);
    EXPECT_EQ(copies[0].extension(), ".ini");
    EXPECT_THAT(preferences.reports,
                ElementsAre("The file “" + preferences.file.string() +
                            "” had lines that could not be read; a copy was kept as “" +
                            copies[0].filename().string() + "”."));
    defaults.reset();
    const std::string written = test::readFileBytes(preferences.file);
    EXPECT_THAT(written, HasSubstr("dimmingMethod=overlay"));
    EXPECT_THAT(written, HasSubstr("again=2"));
}

// Two sound lines, then a megabyte of bytes the library cannot read: it used to
// write them back as escaped keys, half as large again, in a file the next
// launch refused as too large.
TEST(SettingsDefaultsFaults, ADamagedFileNearTheLimitIsWrittenBackAsAFileTheAppReads) {
    Preferences preferences;
    std::string content = "dimmingMethod=colorTable\nlastUpdateCheck=2026-12-15\n";
    std::mt19937 random(33);
    for (int index = 0; index < 1'000'000; ++index) content += static_cast<char>(random() & 0xFF);
    ASSERT_EQ(content.size(), 1'000'052u);
    test::writeFileBytes(preferences.file, content);

    auto defaults = preferences.open();
    EXPECT_EQ(defaults->text("dimmingMethod"), "colorTable");
    defaults->setValue("showInDockAlways", true);
    defaults.reset();
    const auto copies = backups(preferences.folder.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(test::readFileBytes(copies[0]), content);
    EXPECT_LT(fs::file_size(preferences.file), 1024u);

    // The next launch reads it all, with nothing to report and nothing to copy.
    preferences.reports.clear();
    auto again = preferences.open();
    EXPECT_EQ(again->text("dimmingMethod"), "colorTable");
    EXPECT_EQ(again->text("lastUpdateCheck"), "2026-12-15");
    EXPECT_EQ(again->boolean("showInDockAlways"), true);
    again->setValue("dimmingMethod", "overlay");
    EXPECT_TRUE(preferences.reports.empty());
    EXPECT_EQ(backups(preferences.folder.path()).size(), 1u);
}

// Lines the library reads without complaint but would write back otherwise, or
// not at all: the first write keeps a copy of the file as it was, then the file
// holds the app's keys; what it would give back byte for byte needs no copy.
TEST(SettingsDefaultsFaults, WhatTheFirstWriteWouldNotKeepIsCopiedFirst) {
    const struct {
        const char* what;
        std::string foreign;
        bool copied;
    } cases[] = {
        {"a line without '='", "no equals sign\n", true},
        {"bytes that are no UTF-8", "name=caf\xE9\n", true},
        {"a NUL byte", std::string("name=a\0b\n", 9), true},
        {"very deep nesting", "a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t/u/v/w/x/y/z=1\n", true},
        {"spaces around '='", "name = spaced\n", true},
        // Written back as it is: nothing to keep aside, and it stays.
        {"a number beyond any double", "scale=1e400\n", false},
        {"a key of another version", "futureKey=on\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Preferences preferences;
        const std::string content = "[General]\ndimmingMethod=overlay\n" + c.foreign;
        test::writeFileBytes(preferences.file, content);
        auto defaults = preferences.open();
        defaults->setValue("showInDockAlways", true);
        defaults.reset();

        const auto copies = backups(preferences.folder.path());
        const std::string written = test::readFileBytes(preferences.file);
        if (c.copied) {
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(test::readFileBytes(copies[0]), content);
            ASSERT_EQ(preferences.reports.size(), 1u);
            EXPECT_THAT(preferences.reports[0],
                        HasSubstr("a copy was kept as “" + copies[0].filename().string() + "”"));
            EXPECT_EQ(written, "[General]\ndimmingMethod=overlay\nshowInDockAlways=true\n");
        } else {
            EXPECT_TRUE(copies.empty());
            EXPECT_TRUE(preferences.reports.empty());
            EXPECT_THAT(written, HasSubstr(c.foreign));
        }

        // What was written reads back whole and is written back as it is.
        auto again = preferences.open();
        EXPECT_EQ(again->text("dimmingMethod"), "overlay");
        EXPECT_EQ(again->boolean("showInDockAlways"), true);
        again->setValue("dimmingMethod", "colorTable");
        EXPECT_EQ(backups(preferences.folder.path()).size(), copies.size());
    }
}

TEST(SettingsDefaultsFaults, AFileTheAppWroteIsWrittenAgainWithoutACopy) {
    Preferences preferences;
    {
        auto defaults = preferences.open();
        defaults->setValue("dimmingMethod", "colorTable");
        defaults->setValue("demo.moreSpace", QByteArray("\x00\x01[]=\n\xFF", 8));
        defaults->setValue("showInDockAlways", false);
        defaults->setValue("lastUpdateCheck", "2026-12-15T10:00:00Z");
        defaults->setValue("someone else's", "kept");
    }
    auto defaults = preferences.open();
    defaults->setValue("excludeDimmingFromScreenshots", true);
    EXPECT_EQ(defaults->data("demo.moreSpace"), QByteArray("\x00\x01[]=\n\xFF", 8));
    EXPECT_EQ(defaults->text("someone else's"), "kept");
    EXPECT_TRUE(preferences.reports.empty());
    EXPECT_TRUE(backups(preferences.folder.path()).empty());
}

TEST(SettingsDefaultsFaults, AFileTooLargeForPreferencesIsNotReadAndMovedAsideAtTheFirstWrite) {
    Preferences preferences;
    // One long line, as in the file that held up the launch for seconds.
    test::writeFileBytes(preferences.file, "[General]\nkey=" + std::string(SettingsDefaults::kMaximumFileSize, 'a'));
    const auto size = fs::file_size(preferences.file);
    auto defaults = preferences.open();
    EXPECT_FALSE(defaults->contains("key"));
    ASSERT_EQ(preferences.reports.size(), 1u);
    EXPECT_EQ(preferences.reports[0], "The file “" + preferences.file.string() +
                                          "” could not be read: it is larger than 1 MB, more than any preferences hold.");

    defaults->setValue("dimmingMethod", "overlay");
    const auto moved = backups(preferences.folder.path());
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(fs::file_size(moved[0]), size);
    defaults.reset();
    EXPECT_THAT(test::readFileBytes(preferences.file), HasSubstr("dimmingMethod=overlay"));
    EXPECT_EQ(preferences.reports.size(), 2u);
}

TEST(SettingsDefaultsFaults, ASoundFileIsUsedAsItIs) {
    Preferences preferences;
    test::writeFileBytes(preferences.file, "[General]\nkept=yes\n");
    auto defaults = preferences.open();
    defaults->setValue("added", "1");
    defaults.reset();
    EXPECT_TRUE(preferences.reports.empty());
    EXPECT_TRUE(backups(preferences.folder.path()).empty());
    EXPECT_THAT(test::readFileBytes(preferences.file), HasSubstr("added=1"));
}

// Makes a file immutable (chattr +i) for its lifetime; not everywhere allowed.
class Immutable {
public:
    explicit Immutable(const fs::path& file) : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
        int flags = 0;
        if (fd_ < 0 || ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) return;
        flags |= FS_IMMUTABLE_FL;
        set_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ~Immutable() {
        int flags = 0;
        if (set_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) ::close(fd_);
    }
    bool isSet() const { return set_; }

private:
    int fd_;
    bool set_ = false;
};

// A damaged file that cannot be replaced used to get one more copy at every
// launch, and its failed saves said nothing.
TEST(SettingsDefaultsFaults, AFileThatCannotBeWrittenKeepsOneCopyAndItsFailedWriteIsSaidOnce) {
    Preferences preferences;
    const std::string damaged = "[General]\ndimmingMethod=overlay\nno equals sign on this line\n";
    test::writeFileBytes(preferences.file, damaged);
    const Immutable locked(preferences.file);
    if (!locked.isSet()) GTEST_SKIP() << "this system does not let the test make a file immutable";
    const std::string failed = "The file “" + preferences.file.string() +
                               "” could not be written. Preferences changed now last until Lumenta quits.";
    for (int launch = 0; launch < 3; ++launch) {
        SCOPED_TRACE(launch);
        preferences.reports.clear();
        auto defaults = preferences.open();
        defaults->setValue("showInDockAlways", true);
        defaults->setValue("moreSpace", true);
        EXPECT_EQ(defaults->boolean("moreSpace"), true) << "kept for the session";
        const auto copies = backups(preferences.folder.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(test::readFileBytes(copies[0]), damaged);
        EXPECT_THAT(preferences.reports,
                    ElementsAre(HasSubstr("a copy was kept as “" + copies[0].filename().string() + "”"), failed));
    }
    EXPECT_EQ(test::readFileBytes(preferences.file), damaged);
}

// With the temporary folder unusable, the check whether a write keeps the file
// could not run, and every launch that saved copied the app's own file.
TEST(SettingsDefaultsFaults, AnUnusableTemporaryFolderCopiesNothingOfTheAppsOwnFile) {
    Preferences preferences;
    const test::ScopedEnvironment temporary("TMPDIR", QByteArray("/nonexistent/tmp"));
    for (int launch = 0; launch < 3; ++launch) {
        auto defaults = preferences.open();
        defaults->setValue("lastUpdateCheck", QStringLiteral("2026-12-1%1T10:00:00Z").arg(launch));
    }
    EXPECT_TRUE(backups(preferences.folder.path()).empty());
    EXPECT_TRUE(preferences.reports.empty());
}

}  // namespace
}  // namespace lumenta
