/*
 * Tests reading the distribution's name from os-release text and building the version line.
 * osReleasePrettyName takes the value of the PRETTY_NAME line. It accepts double quotes, single
 * quotes or none, and undoes shell escapes only inside double quotes. It falls back to "Linux"
 * when the key is absent, commented out, only a suffix of a longer key, or empty.
 * operatingSystemVersion reads that name from a file and appends the running kernel's release.
 */
#include "DisplayCore/Support/OperatingSystem.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

namespace lumenta {
namespace {

TEST(OperatingSystem, PrettyNameFollowsTheOsReleaseQuotingRules) {
    const struct {
        const char* name;
        std::string text;
        std::string expected;
    } cases[] = {
        {"double quotes", "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"single quotes", "PRETTY_NAME='Fedora Linux 40 (Workstation Edition)'",
         "Fedora Linux 40 (Workstation Edition)"},
        {"unquoted", "ID=arch\nPRETTY_NAME=Arch", "Arch"},
        {"escapes in double quotes", R"(PRETTY_NAME="Say \"hi\" \\ \$HOME \`x\` \n")", R"(Say "hi" \ $HOME `x` \n)"},
        {"carriage returns", "PRETTY_NAME=\"Ubuntu 24.04 LTS\"\r\nID=ubuntu\r\n", "Ubuntu 24.04 LTS"},
        {"comment and lookalike keys", "#PRETTY_NAME=\"Old\"\nXPRETTY_NAME=\"No\"\nNAME=Other\n", "Linux"},
        {"empty value", "PRETTY_NAME=\"\"", "Linux"},
        {"empty file", "", "Linux"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(osReleasePrettyName(c.text), c.expected);
    }
}

TEST(OperatingSystem, VersionTextJoinsTheNameAndTheKernelRelease) {
    struct utsname names{};
    // The expected suffix comes from the running machine's uname, so the test holds on any kernel.
    ASSERT_EQ(::uname(&names), 0);
    const std::string kernel = std::string(", kernel ") + names.release;

    test::TempFolder temp;
    test::writeFileBytes(temp / "os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n");
    EXPECT_EQ(operatingSystemVersion(temp / "os-release"), "Debian GNU/Linux 12 (bookworm)" + kernel);
    // A missing file and a folder at the path both give the "Linux" fallback instead of an error.
    EXPECT_EQ(operatingSystemVersion(temp / "missing"), "Linux" + kernel);
    EXPECT_EQ(operatingSystemVersion(temp.path()), "Linux" + kernel);
}

}  // namespace
}  // namespace lumenta
