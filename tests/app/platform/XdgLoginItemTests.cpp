/*
 * Checks XdgLoginItem, which turns starting at login on by writing a desktop entry at a given path
 * and off by deleting that file. It counts as on while the file exists and its main group does not
 * set Hidden to true. The tests cover how Exec quotes awkward program paths and variables, which
 * values are refused before anything is written, and how XDG_CONFIG_HOME picks the autostart
 * folder. When desktop-file-validate is installed it checks each written entry. When gio is
 * installed one test launches the entry to see the program get the simulated machine's variables
 * unchanged.
 */
#include "DisplayCore/Persistence/FileError.h"
#include "LumentaApp/QtPlatform/XdgLoginItem.h"
#include "tests/app/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace lumenta {
namespace {

namespace fs = std::filesystem;
using test::readFileBytes;
using test::TempFolder;
using test::writeFileBytes;

// A status of -1 marks a tool that could not run or did not finish, so it fails every check for 0
// and the reason is in output.
struct Validation {
    int status = -1;
    std::string output;
};

// desktop-file-validate's verdict on a file: status 0 and no output when it is clean.
Validation validate(const fs::path& file) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // A missing tool is not skipped: its status of -1 fails the caller's check, and the message
    // names the package to install.
    if (tool.isEmpty()) return {.status = -1, .output = "desktop-file-validate is not installed (desktop-file-utils)"};
    QProcess process;
    // Merged channels put warnings on stderr into output as well, so an empty output means the
    // tool gave no warnings at all.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, {QString::fromStdString(file.string())});
    // The tool gets 30000 ms to finish; after that the verdict is a failure with status -1.
    if (!process.waitForFinished(30000)) return {.status = -1, .output = "desktop-file-validate did not finish"};
    return {.status = process.exitCode(), .output = process.readAll().toStdString()};
}

using test::ScopedEnvironment;

TEST(XdgLoginItem, EnablingWritesAValidAutostartEntryAndDisablingRemovesIt) {
    TempFolder folder;
    const fs::path entry = folder / "config/autostart/lumenta.desktop";
    // The environment is empty, so Exec holds the quoted program path alone, with no env in front
    // of it.
    XdgLoginItem item("/usr/bin/Lumenta", entry, XdgLoginItem::Environment{});
    EXPECT_FALSE(item.isEnabled());

    EXPECT_EQ(item.setEnabled(true), LoginItem::Result::done);
    EXPECT_TRUE(item.isEnabled());
    const Validation verdict = validate(entry);
    EXPECT_EQ(verdict.status, 0) << verdict.output;
    EXPECT_EQ(verdict.output, "");
    EXPECT_NE(readFileBytes(entry).find("\nExec=\"/usr/bin/Lumenta\"\n"), std::string::npos);
    // Nothing but the entry is left in its folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), fs::directory_iterator()), 1);

    // Turning off deletes the file rather than marking it Hidden, as the exists check below shows.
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
    // A relative path is refused, and so is a path holding a newline, since in a desktop file a
    // newline starts a new key line such as Hidden=true. Both throw invalid_argument before
    // anything is written, even the folder.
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
    // Keys are read only from the [Desktop Entry] group, and spaces around = and a trailing CR are
    // allowed. Because the file's presence is what turns the item on, an empty file and
    // Hidden=false both count as enabled.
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
    // A plain file named config stands where the autostart folder's parent must be created, so the
    // write fails with FileError and the item stays off.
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
    // Only an absolute XDG_CONFIG_HOME is used; an empty, relative or unset value falls back to
    // .config under the home folder.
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

// Started at login, the app must run over the machine it was started over: the
// entry sets the simulated machine and its state file, however awkward their
// paths, and a desktop launcher hands the program exactly those values.
TEST(XdgLoginItem, TheEntryStartsTheProgramOverTheSameSimulatedMachine) {
    TempFolder folder;
    const fs::path entry = folder / "autostart/lumenta.desktop";
    // The folder name holds $HOME, double quotes, backticks, a backslash and a percent sign, and
    // the Exec quoting must carry each one through unchanged.
    const fs::path odd = folder / R"(My Apps $HOME "q" `x` back\slash 100%)";
    fs::create_directories(odd);
    // Stands in for the app: writes what it was started with.
    const fs::path program = odd / "Lumenta";
    const fs::path seen = folder / "seen.txt";
    // The script writes a .part file and then renames it, so the wait loop below never reads
    // seen.txt half written.
    writeFileBytes(program, "#!/bin/sh\nprintf '%s\\n%s\\n' \"$LUMENTA_SIM_MACHINE\" \"$LUMENTA_SIM_STATE\" > '" +
                                seen.string() + ".part' && mv '" + seen.string() + ".part' '" + seen.string() + "'\n");
    // Owner read, write and execute let the launcher run the script.
    fs::permissions(program, fs::perms::owner_all);
    const std::string machine = (odd / "desk machine=1.json").string();
    // The state path holds a semicolon and a shell command; the test expects it back as literal
    // text, which shows that no shell reads the value.
    const std::string state = (odd / "state; rm -rf ~.json").string();
    XdgLoginItem item(program, entry, XdgLoginItem::Environment{{"LUMENTA_SIM_MACHINE", machine},
                                                               {"LUMENTA_SIM_STATE", state}});
    ASSERT_EQ(item.setEnabled(true), LoginItem::Result::done);
    const std::string text = readFileBytes(entry);
    // With variables to set, Exec starts with env, followed by each NAME=value as a quoted
    // argument.
    EXPECT_NE(text.find("\nExec=env \"LUMENTA_SIM_MACHINE="), std::string::npos) << text;
    const Validation verdict = validate(entry);
    EXPECT_EQ(verdict.status, 0) << verdict.output;
    EXPECT_EQ(verdict.output, "");

    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    // The entry is written and validated before this point; only the launch is skipped.
    if (gio.isEmpty()) GTEST_SKIP() << "gio (libglib2.0-bin) is not installed to launch the entry";
    QProcess launcher;
    launcher.setProcessChannelMode(QProcess::MergedChannels);
    launcher.start(gio, {QStringLiteral("launch"), QString::fromStdString(entry.string())});
    ASSERT_TRUE(launcher.waitForFinished(30000));
    ASSERT_EQ(launcher.exitCode(), 0) << launcher.readAll().toStdString();
    // Polls for up to 600 times 50 ms, 30 seconds in all, because the file appears only once the
    // launched script has finished.
    for (int wait = 0; wait < 600 && !fs::exists(seen); ++wait) QThread::msleep(50);
    EXPECT_EQ(readFileBytes(seen), machine + "\n" + state + "\n");
}

TEST(XdgLoginItem, TheLaunchEnvironmentIsTheSimulatedMachineWithFullPaths) {
    {
        ScopedEnvironment machine("LUMENTA_SIM_MACHINE", std::nullopt);
        ScopedEnvironment state("LUMENTA_SIM_STATE", std::nullopt);
        EXPECT_TRUE(XdgLoginItem::launchEnvironment().empty()) << "a real system needs nothing set";
    }
    // A relative value is made absolute against the current folder, so machines/desk.json becomes
    // the current path plus /machines/desk.json, while an absolute value is kept as it is.
    ScopedEnvironment machine("LUMENTA_SIM_MACHINE", QByteArray("machines/desk.json"));
    ScopedEnvironment state("LUMENTA_SIM_STATE", QByteArray("/run/user/1000/sim.json"));
    const std::string current = QDir::currentPath().toStdString();
    EXPECT_EQ(XdgLoginItem::launchEnvironment(),
              (XdgLoginItem::Environment{{"LUMENTA_SIM_MACHINE", current + "/machines/desk.json"},
                                         {"LUMENTA_SIM_STATE", "/run/user/1000/sim.json"}}));
}

TEST(XdgLoginItem, WhatEnvCannotStartIsRefused) {
    TempFolder folder;
    const struct {
        const char* program;
        XdgLoginItem::Environment environment;
    } cases[] = {
        // env takes an argument with "=" for one more variable, never for the program.
        {"/opt/a=b/Lumenta", {{"LUMENTA_SIM_MACHINE", "/m.json"}}},
        {"/opt/Lumenta", {{"LUMENTA_SIM_STATE", "/tmp/a\nHidden=true"}}},
    };
    // Each refusal throws invalid_argument and leaves the item off.
    for (const auto& c : cases) {
        XdgLoginItem item(c.program, folder / "lumenta.desktop", c.environment);
        EXPECT_THROW(item.setEnabled(true), std::invalid_argument) << c.program;
        EXPECT_FALSE(item.isEnabled()) << c.program;
    }
    // Without variables to set, such a program path starts as it is.
    XdgLoginItem plain("/opt/a=b/Lumenta", folder / "lumenta.desktop", XdgLoginItem::Environment{});
    // This returns done, so the refusal above comes from putting such a path after variables, not
    // from the path alone.
    EXPECT_EQ(plain.setEnabled(true), LoginItem::Result::done);
}

}  // namespace
}  // namespace lumenta
