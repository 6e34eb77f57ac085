// The settings backup when settings.json is no regular file.

#include "DisplayCore/Persistence/FileError.h"
#include "LumentaApp/State/SettingsBackup.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumenta {
namespace {

namespace fs = std::filesystem;

TEST(SettingsBackupFaults, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    test::TempFolder folder;
    const fs::path settings = folder / "settings.json";
    // Opening a FIFO for reading used to wait for a writer for good.
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    try {
        (void)SettingsBackup::backUp(settings);
        ADD_FAILURE() << "backed up";
    } catch (const FileError& error) {
        EXPECT_STREQ(error.what(), "The file “settings.json” could not be read: it is not a regular file.");
    }
    EXPECT_TRUE(fs::is_fifo(settings));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace lumenta
