// The preferences file under faults: special files, damaged and oversized files.

#include "LumentaApp/State/SettingsDefaults.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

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
        EXPECT_EQ(std::distance(fs::directory_iterator(preferences.folder.path()), fs::directory_iterator()), 1);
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
    const std::string damaged = "[General]\nkept=yes\nno equals sign on this line\n[broken\n";
    test::writeFileBytes(preferences.file, damaged);
    auto defaults = preferences.open();
    EXPECT_EQ(defaults->text("kept"), "yes");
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
    EXPECT_THAT(written, HasSubstr("kept=yes"));
    EXPECT_THAT(written, HasSubstr("again=2"));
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

}  // namespace
}  // namespace lumenta
