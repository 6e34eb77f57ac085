#include "DisplayCore/Persistence/FileError.h"
#include "LumentaApp/QtPlatform/XdgLoginItem.h"
#include "tests/app/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace lumenta {
namespace {

namespace fs = std::filesystem;
using test::readFileBytes;
using test::TempFolder;
using test::writeFileBytes;

struct Validation {
    int status = -1;
    std::string output;
};

// desktop-file-validate's verdict on a file: status 0 and no output when it is clean.
Validation validate(const fs::path& file) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (tool.isEmpty()) return {.status = -1, .output = "desktop-file-validate is not installed (desktop-file-utils)"};
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, {QString::fromStdString(file.string())});
    if (!process.waitForFinished(30000)) return {.status = -1, .output = "desktop-file-validate did not finish"};
    return {.status = process.exitCode(), .output = process.readAll().toStdString()};
}

using test::ScopedEnvironment;

TEST(XdgLoginItem, EnablingWritesAValidAutostartEntryAndDisablingRemovesIt) {
    TempFolder folder;
    const fs::path entry = folder / "config/autostart/lumenta.desktop";
    XdgLoginItem item("/usr/bin/Lumenta", entry);
    EXPECT_FALSE(item.isEnabled());

    EXPECT_EQ(item.setEnabled(true), LoginItem::Result::done);
    EXPECT_TRUE(item.isEnabled());
    const Validation verdict = validate(entry);
    EXPECT_EQ(verdict.status, 0) << verdict.output;
    EXPECT_EQ(verdict.output, "");
    EXPECT_NE(readFileBytes(entry).find("\nExec=\"/usr/bin/Lumenta\"\n"), std::string::npos);
    // Nothing but the entry is left in its folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), fs::directory_iterator()), 1);

    EXPECT_EQ(item.setEnabled(false), LoginItem::Result::done);
    EXPECT_FALSE(item.isEnabled());
    EXPECT_FALSE(fs::exists(entry));
    // Already off: nothing to do, no error.
    EXPECT_EQ(item.setEnabled(false), LoginItem::Result::done);
}

TEST(XdgLoginItem, AnAwkwardProgramPathIsQuotedSoTheEntryStaysValid) {
    TempFolder folder;
    const fs::path entry = folder / "lumenta.desktop";
    XdgLoginItem item(R"(/opt/My Apps/Lu$m"en`ta\100%)", entry);
    item.setEnabled(true);
    EXPECT_NE(readFileBytes(entry).find(R"(Exec="/opt/My Apps/Lu\\$m\\"en\\`ta\\\\100%%")"), std::string::npos)
        << readFileBytes(entry);
    const Validation verdict = validate(entry);
    EXPECT_EQ(verdict.status, 0) << verdict.output;
}

TEST(XdgLoginItem, AProgramPathThatCannotGoIntoAnEntryIsRefusedAndNothingWritten) {
    for (const char* path : {"relative/Lumenta", "/opt/Lumenta\nHidden=true"}) {
        TempFolder folder;
        XdgLoginItem item(path, folder / "lumenta.desktop");
        EXPECT_THROW(item.setEnabled(true), std::invalid_argument) << path;
        EXPECT_FALSE(item.isEnabled()) << path;
        EXPECT_TRUE(fs::is_empty(folder.path())) << path;
    }
}

TEST(XdgLoginItem, EnabledMeansTheEntryExistsAndIsNotHidden) {
    struct Case {
        const char* content;
        bool enabled;
    };
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nName=Lumenta\nExec=lumenta\n", true},
        {"[Desktop Entry]\nType=Application\nHidden=true\nName=Lumenta\n", false},
        {"[Desktop Entry]\nHidden = true\r\n", false},
        {"[Desktop Entry]\nHidden=false\n", true},
        // Only the main group counts.
        {"[Desktop Entry]\nName=Lumenta\n[Desktop Action quit]\nHidden=true\n", true},
        {"", true},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        writeFileBytes(folder / "lumenta.desktop", c.content);
        EXPECT_EQ(XdgLoginItem("/usr/bin/Lumenta", folder / "lumenta.desktop").isEnabled(), c.enabled) << c.content;
    }
}

TEST(XdgLoginItem, AFailedWriteThrowsAndLeavesItOff) {
    TempFolder folder;
    writeFileBytes(folder / "config", "a file where the folder should be");
    XdgLoginItem item("/usr/bin/Lumenta", folder / "config/autostart/lumenta.desktop");
    EXPECT_THROW(item.setEnabled(true), FileError);
    EXPECT_FALSE(item.isEnabled());
}

TEST(XdgLoginItem, TheEntryLiesInTheUsersAutostartFolder) {
    const std::string home = QDir::homePath().toStdString();
    struct Case {
        std::optional<QByteArray> configHome;
        fs::path expected;
    };
    const Case cases[] = {
        {QByteArray("/srv/config"), "/srv/config/autostart/lumenta.desktop"},
        // The XDG rules ignore an empty or relative value.
        {QByteArray(""), fs::path(home) / ".config/autostart/lumenta.desktop"},
        {QByteArray("relative/config"), fs::path(home) / ".config/autostart/lumenta.desktop"},
        {std::nullopt, fs::path(home) / ".config/autostart/lumenta.desktop"},
    };
    for (const Case& c : cases) {
        ScopedEnvironment environment("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(XdgLoginItem::defaultEntryPath(), c.expected) << c.configHome.value_or("(unset)").toStdString();
    }
}

}  // namespace
}  // namespace lumenta
