/*
 * Checks how the data folders are found. applicationSupportFolder takes an absolute XDG_DATA_HOME,
 * or else HOME/.local/share. dataFolder and the file helpers add fixed names below that folder.
 * currentUserEnvironment reads the two variables and falls back to the password database for the
 * home folder. ScopedVariable lets the last test change the real environment and restores it
 * afterwards.
 */
#include "DisplayCore/Persistence/FileError.h"
#include "DisplayCore/Support/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace lumenta {
namespace {

// XDG_DATA_HOME is used as given, trailing slash included, whenever it is absolute. A relative
// value, with or without "./", is ignored in favour of the home folder, and a home with a trailing
// slash does not get a doubled slash.
TEST(DataFolder, FollowsTheXdgRules) {
    const struct {
        const char* name;
        UserEnvironment environment;
        std::string support;
    } cases[] = {
        {"no XDG_DATA_HOME", {.xdgDataHome = "", .home = "/home/ann"}, "/home/ann/.local/share"},
        {"absolute XDG_DATA_HOME", {.xdgDataHome = "/data", .home = "/home/ann"}, "/data"},
        {"trailing slash", {.xdgDataHome = "/data/", .home = "/home/ann"}, "/data/"},
        {"relative XDG_DATA_HOME is ignored", {.xdgDataHome = "data", .home = "/home/ann"}, "/home/ann/.local/share"},
        {"dot-relative XDG_DATA_HOME is ignored",
         {.xdgDataHome = "./data", .home = "/home/ann"},
         "/home/ann/.local/share"},
        {"XDG_DATA_HOME without a home", {.xdgDataHome = "/data", .home = ""}, "/data"},
        {"home with a slash at the end", {.xdgDataHome = "", .home = "/root/"}, "/root/.local/share"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path support = c.support;
        EXPECT_EQ(applicationSupportFolder(c.environment), support);
        // The flag picks a separate demo folder name. disconnectedDisplaysFile takes no such flag
        // and always lands in the Lumenta folder.
        EXPECT_EQ(dataFolder(false, c.environment), support / "Lumenta");
        EXPECT_EQ(dataFolder(true, c.environment), support / "Lumenta-Demo");
        EXPECT_EQ(disconnectedDisplaysFile(c.environment), support / "Lumenta" / "disconnected-displays.json");
    }
}

TEST(DataFolder, NamesTheAppDocumentsInsideAFolder) {
    const std::filesystem::path folder = "/data/Lumenta-Demo";
    EXPECT_EQ(recoveryFile(folder), folder / "recovery.json");
    EXPECT_EQ(settingsFile(folder), folder / "settings.json");
    EXPECT_EQ(virtualDisplaysFile(folder), folder / "virtual-displays.json");
}

// Without an absolute XDG_DATA_HOME or an absolute home, dataFolder has nothing to build on and
// throws FileError; a relative home counts as missing.
TEST(DataFolder, NoAbsoluteFolderAtAllIsAnError) {
    for (const UserEnvironment& environment : {UserEnvironment{.xdgDataHome = "", .home = ""},
                                               UserEnvironment{.xdgDataHome = "data", .home = "home"}}) {
        EXPECT_THROW((void)dataFolder(false, environment), FileError);
    }
}

// Sets or unsets a variable for the scope of the object.
class ScopedVariable {
public:
    // The current value is saved before anything changes so the destructor can put it back, and a
    // null value unsets the variable.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    // Empty when the variable was unset on entry, so the destructor unsets it again instead of
    // setting it to an empty string.
    std::optional<std::string> old_;
};

// An unset, empty or relative HOME falls back to the home directory in the password database.
// XDG_DATA_HOME is returned as read, even when it is empty or relative, and
// applicationSupportFolder judges it later.
TEST(DataFolder, ReadsTheEnvironmentAndFallsBackToTheUserDatabaseForHome) {
    const struct passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    const std::string databaseHome = entry->pw_dir;

    const struct {
        const char* xdg;
        const char* home;
        UserEnvironment expected;
    } cases[] = {
        {"/xdg", "/home/ann", {.xdgDataHome = "/xdg", .home = "/home/ann"}},
        {nullptr, nullptr, {.xdgDataHome = "", .home = databaseHome}},
        {"", "", {.xdgDataHome = "", .home = databaseHome}},
        {"rel", "rel", {.xdgDataHome = "rel", .home = databaseHome}},
    };
    // Both variables are restored at the end of each iteration, in reverse order of declaration,
    // before the next case sets them.
    for (const auto& c : cases) {
        const ScopedVariable xdg("XDG_DATA_HOME", c.xdg);
        const ScopedVariable home("HOME", c.home);
        EXPECT_EQ(currentUserEnvironment(), c.expected);
    }
}

}  // namespace
}  // namespace lumenta
