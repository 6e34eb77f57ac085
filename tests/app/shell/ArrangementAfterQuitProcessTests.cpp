// What outlasts the app on the simulated desk: the places the app's own changes
// gave displays last only while it runs; a rotation outlasts it. An app process
// (the engine over the native backend, as Lumenta runs it) moves and rotates,
// ends in every way the app can end, and panelscope reports what is left. After
// a kill, the real Lumenta's next launch recovers and is quit.

#include "DisplayCore/Engine/DisplayEngine.h"
#include "DisplayCore/Geometry/Arrangement.h"
#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Persistence/RecoveryStore.h"
#include "DisplayMac/Backend/MacDisplayBackend.h"
#include "Platform/PlatformFactory.h"
#include "tests/support/ArrangementCheck.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace lumenta {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kDesk = fs::path(LUMENTA_SOURCE_DIR) / "Platform/Simulated/machines/desk.json";
const std::string kBinaries = LUMENTA_BINARY_DIR;

constexpr const char* kBuiltInName = "Built-in Liquid Retina XDR Display";
constexpr const char* kDellName = "DELL U2723QE";
constexpr const char* kHPName = "HP 24mh";

// Where a display is and how it is turned.
struct Place {
    DisplayOrigin origin;
    double rotation = 0;
    friend bool operator==(const Place&, const Place&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Place& place) {
        return out << "(" << place.origin.x << ", " << place.origin.y << ") at " << place.rotation << "°";
    }
};
using Places = std::map<std::string, Place>;

// The desk as its fixture places it.
const Places kDeskPlaces{{kBuiltInName, {{0, 0}, 0}}, {kDellName, {{1512, -98}, 0}}, {kHPName, {{-1920, -98}, 0}}};

// A private home, the desk and its state file, as every program of the test sees them.
class DeskSession {
public:
    DeskSession() {
        for (const char* sub : {"config", "data", "cache", "runtime"}) fs::create_directories(folder_ / sub);
        fs::permissions(folder_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    }

    std::vector<std::string> environment() const {
        const std::string home = folder_.path().string();
        return {"HOME=" + home,
                "XDG_CONFIG_HOME=" + home + "/config",
                "XDG_DATA_HOME=" + home + "/data",
                "XDG_CACHE_HOME=" + home + "/cache",
                "XDG_RUNTIME_DIR=" + home + "/runtime",
                "LUMENTA_SIM_MACHINE=" + kDesk.string(),
                "LUMENTA_SIM_STATE=" + (folder_ / "state.json").string()};
    }
    fs::path recoveryFile() const { return folder_ / "data/Lumenta/recovery.json"; }

    // What panelscope reports: every display's place and rotation, and the faults of
    // the arrangement (none when it is complete).
    struct Report {
        Places places;
        std::string faults;
    };
    Report report() const {
        const auto result = test::runProcess(kBinaries + "/panelscope", {},
                                             {.directory = folder_.path().string(), .environment = environment()});
        if (result.exitStatus != 0) throw std::runtime_error("panelscope: " + result.standardError);
        const auto displays = JsonReader(parseJson(result.standardOutput)["displays"]).decodeArray<Display>();
        Report report;
        std::vector<DisplayRect> mainFirst;
        for (const Display& display : displays) {
            report.places[display.name] = Place{display.origin, display.rotation};
            if (!display.isEnabled || display.mirrorSourceID || !display.currentMode) continue;
            // A turned display reports its modes turned.
            const DisplayRect bounds{.x = display.origin.x, .y = display.origin.y,
                                     .width = static_cast<int32_t>(display.currentMode->width),
                                     .height = static_cast<int32_t>(display.currentMode->height)};
            mainFirst.insert(display.isMain ? mainFirst.begin() : mainFirst.end(), bounds);
        }
        report.faults = test::arrangementFaults(mainFirst);
        return report;
    }

private:
    test::TempFolder folder_;
};

// What the app does in its session, in order.
enum class Step { moveHPBelowBuiltIn, rotateDell, rotateHP, revert, keep, runOut };

const char* nameOf(Step step) {
    switch (step) {
        case Step::moveHPBelowBuiltIn: return "Move the HP below the built-in";
        case Step::rotateDell: return "rotate the DELL 90°";
        case Step::rotateHP: return "rotate the HP 90°";
        case Step::revert: return "Revert";
        case Step::keep: return "Keep";
        case Step::runOut: return "let the 20 s run out";
    }
    return "";
}

// A copy: the engine replaces its list while it works.
Display named(const DisplayEngine& engine, const std::string& name) {
    for (const Display& display : engine.displays()) {
        if (display.name == name) return display;
    }
    throw std::runtime_error("no display " + name);
}

void run(DisplayEngine& engine, Step step) {
    const Date now = currentDate();
    switch (step) {
        case Step::moveHPBelowBuiltIn: {
            // Position "Below" the built-in, then Move, as the display page does.
            const Display hp = named(engine, kHPName);
            const DisplayOrigin below = Arrangement::origin(*hp.logicalSize(), *named(engine, kBuiltInName).bounds(),
                                                            ArrangementEdge::below);
            engine.arrange({{hp.id, below}});
            return;
        }
        case Step::rotateDell:
            engine.previewRotation(named(engine, kDellName).id, 90, now, DisplayEngine::kConfirmationTimeout);
            return;
        case Step::rotateHP:
            engine.previewRotation(named(engine, kHPName).id, 90, now, DisplayEngine::kConfirmationTimeout);
            return;
        case Step::revert: engine.revert(); return;
        case Step::keep: engine.confirm(now); return;
        case Step::runOut:
            engine.expireIfNeeded(now + std::chrono::seconds(static_cast<int>(DisplayEngine::kConfirmationTimeout)));
            return;
    }
}

// The app in a child process with the session's environment: it launches as
// Lumenta does (recovering a change left on disk), runs the steps and holds until
// told to quit, which it then does as Lumenta does (restoring a pending change).
class AppInProcess {
public:
    AppInProcess(const DeskSession& session, const std::vector<Step>& steps) {
        int ready[2];
        int quit[2];
        if (::pipe(ready) != 0 || ::pipe(quit) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(quit[1]);
            int status = 2;
            try {
                for (const auto& entry : session.environment()) {
                    const auto equals = entry.find('=');
                    ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
                }
                NativeSystem system = makeNativeSystem();
                auto backend = std::make_shared<MacDisplayBackend>(
                    system.platform, AppKitServices{.screens = system.screens},
                    [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); });
                DisplayEngine engine(backend, RecoveryStore{.url = session.recoveryFile()});
                engine.refresh();
                engine.recoverInterruptedChange();
                for (const Step step : steps) run(engine, step);
                (void)!::write(ready[1], "r", 1);
                char byte = 0;
                (void)!::read(quit[0], &byte, 1);
                engine.restoreForQuit();
                status = 0;
            } catch (const std::exception& error) {
                std::fprintf(stderr, "app process: %s\n", error.what());
            } catch (...) {
            }
            ::_exit(status);
        }
        ::close(ready[1]);
        ::close(quit[0]);
        readyFD_ = ready[0];
        quitFD_ = quit[1];
    }
    ~AppInProcess() {
        if (pid_ > 0) end(SIGKILL);
        if (readyFD_ >= 0) ::close(readyFD_);
        if (quitFD_ >= 0) ::close(quitFD_);
    }
    AppInProcess(const AppInProcess&) = delete;
    AppInProcess& operator=(const AppInProcess&) = delete;

    // True once every step has run; false when the process ended first.
    bool ready() {
        char byte = 0;
        return ::read(readyFD_, &byte, 1) == 1;
    }
    // Quits as the app does (Quit, or a quit signal); the exit status.
    int quit() {
        ::close(quitFD_);
        quitFD_ = -1;
        return wait();
    }
    // Ends the process with a signal it cannot catch.
    void end(int signal) {
        ::kill(pid_, signal);
        wait();
    }

private:
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid_ = -1;
    int readyFD_ = -1;
    int quitFD_ = -1;
};

// The real app's next launch over the session, quit (SIGTERM) once it is over.
void launchAndQuitLumenta(const DeskSession& session) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LUMENTA_SNAPSHOTS", "LUMENTA_FEED_URL", "LUMENTA_TEST_TURN_OFF",
                             "LUMENTA_TEST_PAUSE_LAUNCH"}) {
        environment.remove(name);
    }
    for (const auto& entry : session.environment()) {
        const auto equals = entry.find('=');
        environment.insert(QString::fromStdString(entry.substr(0, equals)),
                           QString::fromStdString(entry.substr(equals + 1)));
    }
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Says so on standard error once the launch is over.
    environment.insert("LUMENTA_TEST_CLOSE_MAIN", "1");
    QProcess app;
    app.setProcessEnvironment(environment);
    app.start(QString::fromStdString(kBinaries + "/Lumenta"), {});
    ASSERT_TRUE(app.waitForStarted()) << app.errorString().toStdString();
    std::string error;
    QDeadlineTimer deadline(60'000);
    while (error.find("Lumenta: main window closed for the test\n") == std::string::npos &&
           app.state() == QProcess::Running && !deadline.hasExpired()) {
        app.waitForReadyRead(50);
        error += app.readAllStandardError().toStdString();
    }
    EXPECT_FALSE(fs::exists(session.recoveryFile())) << error;
    ::kill(static_cast<pid_t>(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(60'000));
    error += app.readAllStandardError().toStdString();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << error;
    EXPECT_EQ(app.exitCode(), 0) << error;
}

std::string describe(const std::vector<Step>& steps) {
    std::string text;
    for (const Step step : steps) text += std::string(text.empty() ? "" : ", ") + nameOf(step);
    return text;
}

// The HP moved below the built-in, as the Move places it.
const Place kHPBelow{{0, 982}, 0};

TEST(ArrangementAfterQuit, TheAppsPlacesEndWithItAndARotationOutlastsIt) {
    enum class End { quit, kill };
    struct Case {
        std::vector<Step> steps;
        End end;
        // Where the displays are while the app still runs, when the case says.
        std::map<std::string, Place> whileRunning;
        // Where they are once the app has gone; the desk as it was without.
        Places afterwards = kDeskPlaces;
    };
    const Places dellTurned{{kBuiltInName, {{0, 0}, 0}}, {kDellName, {{1512, -98}, 90}}, {kHPName, {{-1920, -98}, 0}}};
    const std::vector<Case> cases{
        // Quit (Ctrl+Q or a quit signal) with the rotation pending.
        {{Step::moveHPBelowBuiltIn, Step::rotateDell}, End::quit},
        // A reverted rotation leaves every display where it was just before it.
        {{Step::moveHPBelowBuiltIn, Step::rotateDell, Step::revert},
         End::quit,
         {{kDellName, {{1512, -98}, 0}}, {kHPName, kHPBelow}}},
        {{Step::moveHPBelowBuiltIn, Step::rotateDell, Step::runOut},
         End::quit,
         {{kDellName, {{1512, -98}, 0}}, {kHPName, kHPBelow}}},
        {{Step::moveHPBelowBuiltIn, Step::rotateHP, Step::revert},
         End::quit,
         {{kBuiltInName, {{0, 0}, 0}}, {kDellName, {{1512, -98}, 0}}, {kHPName, kHPBelow}}},
        // A kept rotation outlasts the app, settled around the desk's own places.
        {{Step::moveHPBelowBuiltIn, Step::rotateDell, Step::keep}, End::quit, {}, dellTurned},
        // The other order.
        {{Step::rotateDell, Step::revert, Step::moveHPBelowBuiltIn}, End::quit, {{kHPName, kHPBelow}}},
        // Killed with the rotation pending: the app's places go at once, the rotation
        // stays until the next launch recovers the change.
        {{Step::moveHPBelowBuiltIn, Step::rotateDell}, End::kill, {}, dellTurned},
        {{Step::moveHPBelowBuiltIn, Step::rotateHP}, End::kill, {},
         Places{{kBuiltInName, {{0, 0}, 0}}, {kDellName, {{1512, -98}, 0}}, {kHPName, {{-1080, -98}, 90}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.steps) + (c.end == End::quit ? ", quit" : ", killed"));
        const DeskSession session;
        ASSERT_EQ(session.report().places, kDeskPlaces);

        AppInProcess app(session, c.steps);
        ASSERT_TRUE(app.ready());
        const auto during = session.report();
        EXPECT_EQ(during.faults, "");
        for (const auto& [name, place] : c.whileRunning) EXPECT_EQ(during.places.at(name), place) << name;

        if (c.end == End::quit) {
            ASSERT_EQ(app.quit(), 0);
        } else {
            app.end(SIGKILL);
        }
        const auto after = session.report();
        EXPECT_EQ(after.places, c.afterwards);
        EXPECT_EQ(after.faults, "");

        // The next launch and its quit leave the desk as it was before the app, but
        // for a kept rotation; the change a kill left pending is undone.
        launchAndQuitLumenta(session);
        const auto relaunched = session.report();
        EXPECT_EQ(relaunched.places, c.end == End::kill ? kDeskPlaces : c.afterwards);
        EXPECT_EQ(relaunched.faults, "");
    }
}

}  // namespace
}  // namespace lumenta
