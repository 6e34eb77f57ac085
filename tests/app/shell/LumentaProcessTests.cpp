// The real Lumenta binary as a child process, offscreen, with a private home:
// it refuses to start without a display platform, and a quit signal runs the
// shutdown, so nothing it turned off or dimmed outlives it.

#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Json/JsonWriter.h"
#include "DisplayCore/Persistence/DisconnectedDisplayStore.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "tests/support/TempFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace lumenta {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const QString kLumenta = QString::fromUtf8(LUMENTA_BINARY_DIR) + "/Lumenta";
const fs::path kDesk = fs::path(LUMENTA_SOURCE_DIR) / "Platform/Simulated/machines/desk.json";

// Waits for a condition a child process brings about; false when it never came.
bool waitFor(const std::function<bool()>& condition, QProcess& process) {
    QDeadlineTimer deadline(60'000);
    while (!deadline.hasExpired()) {
        if (condition()) return true;
        if (process.state() == QProcess::NotRunning) return condition();
        QThread::msleep(50);
    }
    return false;
}

// One run of the app in a home of its own, or in another run's home.
class AppProcess {
public:
    explicit AppProcess(std::shared_ptr<test::TempFolder> shared = std::make_shared<test::TempFolder>())
        : folder_(std::move(shared)) {
        environment_ = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LUMENTA_SIM_MACHINE", "LUMENTA_SIM_STATE", "LUMENTA_SNAPSHOTS", "LUMENTA_FEED_URL",
                                 "LUMENTA_TEST_TURN_OFF", "LUMENTA_TEST_PAUSE_LAUNCH", "LUMENTA_TEST_CLOSE_MAIN"}) {
            environment_.remove(name);
        }
        const QString home = QString::fromStdString(folder_->path().string());
        for (const char* sub : {"config", "data", "cache", "runtime"}) QDir().mkpath(home + "/" + sub);
        QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        set("HOME", home);
        set("XDG_CONFIG_HOME", home + "/config");
        set("XDG_DATA_HOME", home + "/data");
        set("XDG_CACHE_HOME", home + "/cache");
        set("XDG_RUNTIME_DIR", home + "/runtime");
        set("QT_QPA_PLATFORM", "offscreen");
    }
    ~AppProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    void set(const QString& name, const QString& value) { environment_.insert(name, value); }
    fs::path path(const std::string& relative) const { return folder_->path() / relative; }
    const std::shared_ptr<test::TempFolder>& home() const { return folder_; }

    void start(const QStringList& arguments) {
        process_.setProcessEnvironment(environment_);
        process_.start(kLumenta, arguments);
        ASSERT_TRUE(process_.waitForStarted()) << process_.errorString().toStdString();
    }
    void signal(int number) { ::kill(static_cast<pid_t>(process_.processId()), number); }
    void terminate() { signal(SIGTERM); }
    bool finish() { return process_.waitForFinished(60'000); }
    bool running() const { return process_.state() == QProcess::Running; }

    // Waits until the app has said the line on standard error; false when it never did.
    bool waitForLine(const std::string& line) {
        return waitFor(
            [&] {
                process_.waitForReadyRead(50);
                return standardError().find(line + "\n") != std::string::npos;
            },
            process_);
    }
    // Starts the app with its main window closed once launched; false when the launch never ended.
    bool startWithMainClosed(const QStringList& arguments) {
        set("LUMENTA_TEST_CLOSE_MAIN", "1");
        start(arguments);
        return waitForLine("Lumenta: main window closed for the test");
    }

    // Starts the demo and waits until its launch is over (the snapshot folder is
    // made by the last launch step); false when it never was.
    bool startDemoAndWaitForLaunch() {
        const fs::path launched = path("snapshots");
        set("LUMENTA_SNAPSHOTS", QString::fromStdString(launched.string()));
        start({"--demo"});
        return waitFor([&] { return fs::exists(launched); }, process_);
    }

    // Runs over the simulated desk machine (or a variant of it), its state in this home.
    void useDesk(const fs::path& fixture = kDesk) {
        machine_ = fixture;
        set("LUMENTA_SIM_MACHINE", QString::fromStdString(fixture.string()));
        set("LUMENTA_SIM_STATE", QString::fromStdString(deskState().string()));
    }
    fs::path deskState() const { return path("simulated-mac.json"); }
    std::vector<SimulatedMac::DisplayView> deskDisplays() const {
        return SimulatedMac::fromFile(machine_, {.statePath = deskState()})->view().displays;
    }
    bool deskDisplayEnabled(const std::string& name) const {
        for (const auto& display : deskDisplays()) {
            if (display.name == name) return display.enabled;
        }
        return true;
    }
    // What the app remembers of the displays it turned off.
    DisconnectedDisplayStore memory() const {
        return DisconnectedDisplayStore{.url = path("data/Lumenta/disconnected-displays.json")};
    }

    QProcess& process() { return process_; }
    std::string standardError() {
        error_ += process_.readAllStandardError().toStdString();
        return error_;
    }

private:
    std::shared_ptr<test::TempFolder> folder_;
    fs::path machine_ = kDesk;
    QProcessEnvironment environment_;
    QProcess process_;
    std::string error_;
};

// The offscreen platform's notices are fine; a sanitizer's report is not.
void expectNoFaultReport(const std::string& error) {
    EXPECT_THAT(error, Not(HasSubstr("Sanitizer")));
    EXPECT_THAT(error, Not(HasSubstr("runtime error")));
}

TEST(LumentaProcess, WithoutADisplayPlatformItRefusesInOneLine) {
    AppProcess app;
    app.start({});
    ASSERT_TRUE(app.finish());
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.process().exitCode(), 1);
    EXPECT_EQ(app.standardError(), "Lumenta: Native discovery requires macOS. Use --demo for simulated displays.\n");
}

TEST(LumentaProcess, DemoModeStartsAndQuitsCleanlyOnSIGTERM) {
    AppProcess app;
    ASSERT_TRUE(app.startDemoAndWaitForLaunch()) << app.standardError();
    app.terminate();
    ASSERT_TRUE(app.finish());
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.process().exitCode(), 0);
    expectNoFaultReport(app.standardError());
}

TEST(LumentaProcess, AQuitSignalTurnsBackOnWhatTheAppTurnedOff) {
    // SIGKILL cannot be caught: it shows what the other three would do without the orderly quit.
    const struct {
        int signal;
        bool quitsInOrder;
    } cases[] = {{SIGTERM, true}, {SIGINT, true}, {SIGHUP, true}, {SIGKILL, false}};
    for (const auto& [signal, quitsInOrder] : cases) {
        AppProcess app;
        app.useDesk();
        // Every display dimmed by colour tables, then the HP monitor turned off and the change kept.
        app.set("LUMENTA_TEST_TURN_OFF", "HP 24mh");
        fs::create_directories(app.path("config/Lumenta"));
        std::ofstream(app.path("config/Lumenta/Lumenta.ini")) << "[General]\ndimmingMethod=colorTable\n";
        const auto hpEnabled = [&] { return app.deskDisplayEnabled("HP 24mh"); };
        const DisconnectedDisplayStore memory = app.memory();

        app.start({});
        ASSERT_TRUE(waitFor([&] { return fs::exists(app.deskState()) && !hpEnabled(); }, app.process()))
            << "signal " << signal << ": " << app.standardError();
        EXPECT_FALSE(memory.load().empty()) << "the app remembers the display it turned off";

        app.signal(signal);
        ASSERT_TRUE(app.finish());
        expectNoFaultReport(app.standardError());
        if (!quitsInOrder) {
            EXPECT_EQ(app.process().exitStatus(), QProcess::CrashExit);
            EXPECT_FALSE(hpEnabled()) << "killed outright, the app leaves the display off";
            EXPECT_FALSE(memory.load().empty());
            continue;
        }
        EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit) << "signal " << signal;
        EXPECT_EQ(app.process().exitCode(), 0);
        for (const auto& display : app.deskDisplays()) {
            EXPECT_TRUE(display.enabled) << display.name << " left off after signal " << signal;
        }
        EXPECT_TRUE(memory.load().empty());
        EXPECT_FALSE(fs::exists(app.path("data/Lumenta/recovery.json")));
    }
}

TEST(LumentaProcess, AQuitSignalDuringTheLaunchEndsItInOrder) {
    // The launch pauses before the store is made (its recovery and reconnection
    // at launch) until the signal has arrived; the app then finishes making the
    // store and shuts down, instead of dying with status 143.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        AppProcess app;
        app.useDesk();
        const auto hpEnabled = [&] { return app.deskDisplayEnabled("HP 24mh"); };
        const DisconnectedDisplayStore memory = app.memory();

        // An earlier run killed outright left a display off.
        app.set("LUMENTA_TEST_TURN_OFF", "HP 24mh");
        app.start({});
        ASSERT_TRUE(waitFor([&] { return fs::exists(app.deskState()) && !hpEnabled(); }, app.process()))
            << app.standardError();
        app.signal(SIGKILL);
        ASSERT_TRUE(app.finish());
        ASSERT_FALSE(memory.load().empty());

        app.set("LUMENTA_TEST_TURN_OFF", "");
        app.set("LUMENTA_TEST_PAUSE_LAUNCH", "1");
        app.start({});
        ASSERT_TRUE(waitFor(
            [&] {
                app.process().waitForReadyRead(50);
                return app.standardError().find("launch paused") != std::string::npos;
            },
            app.process()))
            << app.standardError();
        app.signal(signal);
        ASSERT_TRUE(app.finish());
        expectNoFaultReport(app.standardError());
        EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit) << "signal " << signal;
        EXPECT_EQ(app.process().exitCode(), 0) << "signal " << signal;
        EXPECT_TRUE(hpEnabled()) << "left off after signal " << signal;
        EXPECT_TRUE(memory.load().empty());
    }
}

// The desk's soft disconnect shows 2.5 s after it is sent, after the app's checks
// have given up. Killed while it is under way (its record written, the display
// still on), the app's next launch countermands it: the display never goes dark.
TEST(LumentaProcess, AKillDuringASlowTurnOffLeavesTheDisplayOnAfterTheRestart) {
    AppProcess app;
    Json desk = parseJson(JSONFile::readBytes(kDesk));
    desk["settle"]["disable"] = 2500;
    JSONFile::writeBytes(writeJson(desk), app.path("slow-desk.json"));
    app.useDesk(app.path("slow-desk.json"));
    const auto hpEnabled = [&] { return app.deskDisplayEnabled("HP 24mh"); };
    const DisconnectedDisplayStore memory = app.memory();

    app.set("LUMENTA_TEST_TURN_OFF", "HP 24mh");
    app.start({});
    ASSERT_TRUE(waitFor([&] { return !memory.load().empty(); }, app.process())) << app.standardError();
    app.signal(SIGKILL);
    ASSERT_TRUE(app.finish());
    ASSERT_TRUE(hpEnabled()) << "killed before the turn-off showed";
    ASSERT_TRUE(fs::exists(app.path("data/Lumenta/recovery.json")));

    app.set("LUMENTA_TEST_TURN_OFF", "");
    app.start({});
    ASSERT_TRUE(waitFor([&] { return !fs::exists(app.path("data/Lumenta/recovery.json")); }, app.process()))
        << app.standardError();
    // Past the moment the turn-off would have shown.
    QThread::msleep(3000);
    EXPECT_TRUE(hpEnabled());
    EXPECT_TRUE(memory.load().empty());

    app.terminate();
    ASSERT_TRUE(app.finish());
    EXPECT_EQ(app.process().exitCode(), 0);
    expectNoFaultReport(app.standardError());
    EXPECT_TRUE(hpEnabled());
}

TEST(LumentaProcess, APreferencesFileThatIsNoRegularFileIsReportedAndNeverWaitedFor) {
    // A FIFO used to hang the launch before any window, silently.
    AppProcess app;
    fs::create_directories(app.path("config/Lumenta"));
    const fs::path preferences = app.path("config/Lumenta/Lumenta.ini");
    ASSERT_EQ(::mkfifo(preferences.c_str(), 0600), 0);
    ASSERT_TRUE(app.startDemoAndWaitForLaunch()) << app.standardError();
    app.terminate();
    ASSERT_TRUE(app.finish());
    EXPECT_EQ(app.process().exitCode(), 0);
    EXPECT_THAT(app.standardError(), HasSubstr("Lumenta: The file “" + preferences.string() +
                                               "” could not be read: it is not a regular file."));
    EXPECT_TRUE(fs::is_fifo(preferences));
}

TEST(LumentaProcess, TemporaryFilesOfKilledWritersAreRemovedAtLaunchAndTheUsersFilesStay) {
    AppProcess app;
    const struct {
        const char* file;
        bool removed;
        // Whether it carries the mark our writer puts on its temporaries (naming the file itself).
        bool marked = false;
    } cases[] = {
        {"data/Lumenta-Demo/.recovery.json.0A1B2C3D", true, true},
        {"data/Lumenta-Demo/.settings.json.5E6F7A8B", true, true},
        {"data/Lumenta-Demo/.virtual-displays.json.a1B2c3", true, true},
        {"data/Lumenta/.disconnected-displays.json.9F8E7D6C", true, true},
        // The lock guard of the settings library, left by a kill while a stale lock was removed.
        {"config/Lumenta/Lumenta.ini.lock.rmlock", true},
        // Named as ours but without the mark: nothing proves they are not the user's.
        {"data/Lumenta-Demo/.settings.json.0A1B2C3D", false},
        {"data/Lumenta/.disconnected-displays.json.1A2B3C4D", false},
        // The settings library's save files cannot be told from the user's own copies.
        {"config/Lumenta/Lumenta.ini.qWeRtY", false},
        {"config/Lumenta/Lumenta.ini.NVWTcV", false},
        {"config/Lumenta/Lumenta.ini.BackUp", false},
        {"config/Lumenta/Lumenta.ini.MyCopy", false},
        {"config/Lumenta/Lumenta.ini.OldOne", false},
        {"config/Lumenta/Lumenta.ini.WorkPC", false},
        {"config/Lumenta/Lumenta.ini.myCopy", false},
        {"config/Lumenta/Lumenta.ini.oldCfg", false},
        {"config/Lumenta/Lumenta.ini.backup", false},
        {"config/Lumenta/Lumenta.ini.lock", false},
        {"config/Lumenta/Lumenta.ini.lock.backup", false},
        {"data/Lumenta-Demo/notes.txt", false},
    };
    for (const auto& c : cases) {
        const fs::path file = app.path(c.file);
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "partial";
        if (c.marked) {
            const std::string name = file.filename().string();
            ASSERT_EQ(::setxattr(file.c_str(), JSONFile::kTemporaryMark, name.data(), name.size(), 0), 0) << c.file;
        }
        const auto old = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() - std::chrono::hours(2));
        const timespec times[2] = {{old, 0}, {old, 0}};
        ::utimensat(AT_FDCWD, file.c_str(), times, 0);
    }
    ASSERT_TRUE(app.startDemoAndWaitForLaunch()) << app.standardError();
    app.terminate();
    ASSERT_TRUE(app.finish());
    for (const auto& c : cases) EXPECT_EQ(fs::exists(app.path(c.file)), !c.removed) << c.file;
}

TEST(LumentaProcess, ASecondLaunchShowsTheRunningCopyAndACopyThatDiedBlocksNothing) {
    AppProcess first;
    ASSERT_TRUE(first.startWithMainClosed({"--demo"})) << first.standardError();

    // The running copy answers only once its window is shown again.
    const std::string shown = "Lumenta: Lumenta is already running; its window was brought forward.\n";
    AppProcess second(first.home());
    second.start({"--demo"});
    ASSERT_TRUE(second.finish());
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_EQ(second.standardError(), shown);
    EXPECT_TRUE(first.running());

    // Killed outright, the first copy leaves its lock and socket files behind.
    first.signal(SIGKILL);
    ASSERT_TRUE(first.finish());
    AppProcess third(first.home());
    ASSERT_TRUE(third.startWithMainClosed({"--demo"})) << third.standardError();
    AppProcess fourth(first.home());
    fourth.start({"--demo"});
    ASSERT_TRUE(fourth.finish());
    EXPECT_EQ(fourth.process().exitCode(), 0);
    EXPECT_EQ(fourth.standardError(), shown);

    third.terminate();
    ASSERT_TRUE(third.finish());
    EXPECT_EQ(third.process().exitCode(), 0);
    expectNoFaultReport(third.standardError());
}

TEST(LumentaProcess, CopiesOverDifferentDataFoldersRunSideBySide) {
    // The demo keeps its library in Lumenta-Demo, the desk machine in Lumenta.
    AppProcess demo;
    ASSERT_TRUE(demo.startWithMainClosed({"--demo"})) << demo.standardError();
    AppProcess desk(demo.home());
    desk.useDesk();
    ASSERT_TRUE(desk.startWithMainClosed({})) << desk.standardError();
    for (AppProcess* app : {&demo, &desk}) {
        EXPECT_TRUE(app->running());
        app->terminate();
        ASSERT_TRUE(app->finish());
        EXPECT_EQ(app->process().exitCode(), 0);
        EXPECT_THAT(app->standardError(), Not(HasSubstr("already running")));
    }
}

// An instance.lock the app cannot open (a folder; a link, which it never
// follows, as it cannot open another user's file), and the data folder removed
// and made again under a running copy: the copy that runs without its lock
// says so once, and a second launch still shows it and ends.
TEST(LumentaProcess, ALockThatCannotBeHeldOrAFolderMadeAgainStillKeepsOneCopy) {
    const auto madeAgain = [](const fs::path& folder) {
        fs::remove_all(folder);
        fs::create_directories(folder);
    };
    const struct {
        const char* what;
        std::function<void(const fs::path& lock)> before;  // done to the lock's place before the first launch
        std::function<void(const fs::path& folder)> meanwhile;  // done to the data folder under the running copy
        const char* said;  // why the first copy cannot lock, or none
    } cases[] = {
        {"instance.lock is a folder", [](const fs::path& lock) { fs::create_directories(lock / "inside"); }, {},
         "Is a directory"},
        {"instance.lock is a link",
         [](const fs::path& lock) {
             test::writeFileBytes(lock.parent_path() / "elsewhere", "");
             fs::create_symlink("elsewhere", lock);
         },
         {}, "it is a symbolic link"},
        {"the data folder is made again", {}, madeAgain, nullptr},
    };
    const std::string shown = "Lumenta: Lumenta is already running; its window was brought forward.\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppProcess first;
        const fs::path folder = first.path("data/Lumenta-Demo");
        const fs::path lock = folder / "instance.lock";
        if (c.before) {
            fs::create_directories(folder);
            c.before(lock);
        }
        ASSERT_TRUE(first.startWithMainClosed({"--demo"})) << first.standardError();
        const std::string cannot = "Lumenta: Cannot lock " + lock.string();
        const std::string error = first.standardError();
        if (c.said) {
            EXPECT_THAT(error, HasSubstr(cannot + " (" + c.said + ")"));
            EXPECT_EQ(error.find(cannot), error.rfind(cannot)) << "said once";
        } else {
            EXPECT_THAT(error, Not(HasSubstr(cannot)));
        }
        if (c.meanwhile) c.meanwhile(folder);

        // The second launch would close its main window once launched, and say so.
        AppProcess second(first.home());
        const bool ran = second.startWithMainClosed({"--demo"});
        EXPECT_FALSE(ran) << "a second copy ran beside the first";
        if (ran) second.terminate();
        ASSERT_TRUE(!second.running() || second.finish());
        EXPECT_EQ(second.process().exitCode(), 0);
        if (!ran) {
            EXPECT_EQ(second.standardError(), shown);
        }
        EXPECT_TRUE(first.running());

        first.terminate();
        ASSERT_TRUE(first.finish());
        EXPECT_EQ(first.process().exitCode(), 0);
        expectNoFaultReport(first.standardError());
    }
}

}  // namespace
}  // namespace lumenta
