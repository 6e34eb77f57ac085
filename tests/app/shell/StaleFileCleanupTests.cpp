// The launch clean-up of the preferences folder leaves what is in use alone.

#include "LumentaApp/Shell/StaleFileCleanup.h"
#include "tests/support/TempFolder.h"

#include <QLockFile>

#include <gtest/gtest.h>

#include <filesystem>

namespace lumenta {
namespace {

namespace fs = std::filesystem;

TEST(StaleFileCleanup, ALockGuardInUseStays) {
    test::TempFolder folder;
    const fs::path preferences = folder / "Lumenta.ini";
    const QString guard = QString::fromStdString(preferences.string()) + QStringLiteral(".lock.rmlock");
    // Another instance is removing a stale lock right now.
    QLockFile held(guard);
    ASSERT_TRUE(held.tryLock(0));
    StaleFileCleanup::cleanPreferencesFolder(QString::fromStdString(preferences.string()));
    EXPECT_TRUE(fs::exists(guard.toStdString()));
    held.unlock();
    EXPECT_FALSE(fs::exists(guard.toStdString()));
}

}  // namespace
}  // namespace lumenta
