// panelscope without --demo, over the simulated Mac of LUMENTA_SIM_MACHINE: the
// report and reconnect-all across processes.

#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Persistence/DisconnectedDisplayStore.h"
#include "DisplayMac/Backend/MacDisplayBackend.h"
#include "DisplayMac/Backend/SystemDisplayControls.h"
#include "Platform/PlatformFactory.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "DisplayCore/Model/Display.h"
#include "tests/support/ArrangementCheck.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace lumenta {
namespace {

namespace fs = std::filesystem;

const std::string kPanelscope = std::string(LUMENTA_BINARY_DIR) + "/panelscope";

fs::path machine(const std::string& name) { return fs::path(LUMENTA_SOURCE_DIR) / "tests/data/machines" / name; }

// A machine, its shared state and a data folder, as both programs see them.
class NativeSession {
public:
    explicit NativeSession(const std::string& fixture) : fixture_(machine(fixture)) {}
    // A fixture given by its full path.
    static NativeSession at(fs::path fixture) { return NativeSession(std::move(fixture), 0); }

    std::vector<std::string> environment() const {
        return {"XDG_DATA_HOME=" + (folder_ / "data").string(), "LUMENTA_SIM_MACHINE=" + fixture_.string(),
                "LUMENTA_SIM_STATE=" + (folder_ / "state.json").string()};
    }

    test::ProcessResult panelscope(const std::vector<std::string>& arguments) const {
        return test::runProcess(kPanelscope, arguments,
                                {.directory = folder_.path().string(), .environment = environment()});
    }

    // One variable of that environment.
    std::string environmentValue(const std::string& name) const {
        for (const auto& entry : environment()) {
            if (entry.starts_with(name + "=")) return entry.substr(name.size() + 1);
        }
        return {};
    }

    // Takes the session's environment into this (child) process.
    void adoptEnvironment() const {
        for (const auto& entry : environment()) {
            const auto equals = entry.find('=');
            ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
        }
    }

    // Runs `body` in a child process whose environment is the session's, as the app
    // would run; returns its exit status.
    int inAnotherProcess(const std::function<int()>& body) const {
        const pid_t pid = ::fork();
        if (pid < 0) throw std::runtime_error("fork failed");
        if (pid == 0) {
            int status = 1;
            try {
                adoptEnvironment();
                status = body();
            } catch (const std::exception& error) {
                std::fprintf(stderr, "child process: %s\n", error.what());
                status = 2;
            } catch (...) {
                status = 2;
            }
            ::_exit(status);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The simulated Mac as the test sees it.
    SimulatedMac::MachineView shown() const {
        return SimulatedMac::fromFile(fixture_, {.statePath = folder_ / "state.json"})->view();
    }

    DisconnectedDisplayStore store() const {
        return {.url = folder_ / "data" / "Lumenta" / "disconnected-displays.json"};
    }

private:
    NativeSession(fs::path fixture, int) : fixture_(std::move(fixture)) {}

    test::TempFolder folder_;
    fs::path fixture_;
};

// Turns the display off through the backend as the app does, in this process.
int turnOff(uint32_t systemID) {
    NativeSystem system = makeNativeSystem();
    MacDisplayBackend backend(system.platform, AppKitServices{.screens = system.screens}, [](double) {});
    for (const Display& display : backend.discover()) {
        if (display.systemID != systemID) continue;
        DisplayConfiguration configuration = DisplayConfiguration::from(display);
        configuration.isEnabled = false;
        backend.apply({configuration});
        return 0;
    }
    return 3;
}

TEST(PanelscopeNative, ReportListsTheDisplaysWithTheirStableIdentifiers) {
    const NativeSession session("shared-and-missing-uuids.json");
    const auto result = session.panelscope({});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    const Json report = parseJson(result.standardOutput);
    EXPECT_EQ(report["simulated"], false);
    std::vector<std::string> ids;
    for (const auto& display : report["displays"]) ids.push_back(display["id"]);
    EXPECT_EQ(ids, (std::vector<std::string>{"11111111-1111-4111-8111-111111111111", "session-5-16-9",
                                             "AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA-session-4",
                                             "AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA-session-6"}));
    EXPECT_EQ(report["displays"][2]["capabilities"]["notes"][0],
              "Duplicate system identity; this display's saved settings may need reassignment after reconnecting.");
    EXPECT_EQ(report["displays"][1]["name"], "Anonymous");
}

TEST(PanelscopeNative, AMirroringDisplayIsReportedUnderItsOwnName) {
    const fs::path desk = fs::path(LUMENTA_SOURCE_DIR) / "Platform/Simulated/machines/desk.json";
    const NativeSession session = NativeSession::at(desk);
    // Another program mirrors the DELL onto the built-in for the session.
    {
        auto other = SimulatedMac::fromFile(desk, {.statePath = session.environmentValue("LUMENTA_SIM_STATE")});
        ASSERT_EQ(other->commit({{2, "mirror", 1}}, true), 0);
    }
    // Past the desk's settling time of a mirroring.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto result = session.panelscope({});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    const Json report = parseJson(result.standardOutput);
    bool found = false;
    for (const auto& display : report["displays"]) {
        if (display["id"] != "9C5E0B11-4F0A-4B5A-8D47-2B3C1E6A7F10") continue;
        found = true;
        EXPECT_EQ(display["name"], "DELL U2723QE");
        EXPECT_EQ(display["mirrorSourceID"], "37D8832A-2D66-02CA-B9F7-8F30A301B230");
    }
    EXPECT_TRUE(found) << result.standardOutput;
}

TEST(PanelscopeNative, ReconnectAllTurnsBackOnWhatAnotherProcessTurnedOff) {
    const NativeSession session("three-displays-instant.json");
    ASSERT_EQ(session.inAnotherProcess([] { return turnOff(2); }), 0);

    // The display stays off after that process has gone, and the memory says so.
    EXPECT_FALSE(session.shown().find(2)->active);
    ASSERT_EQ(session.store().load().size(), 1u);
    EXPECT_EQ(session.store().load()[0].systemID, 2u);

    const auto report = session.panelscope({});
    ASSERT_EQ(report.exitStatus, 0) << report.standardError;
    const Json displays = parseJson(report.standardOutput)["displays"];
    ASSERT_EQ(displays.size(), 3u);
    EXPECT_EQ(displays[1]["id"], "22222222-2222-4222-8222-222222222222");
    EXPECT_EQ(displays[1]["isEnabled"], false);
    EXPECT_EQ(displays[1]["capabilities"]["notes"][0], "Soft-disconnected. Reconnect it to use this display.");

    const auto reconnect = session.panelscope({"reconnect-all"});
    EXPECT_EQ(reconnect.standardOutput, "Reconnected 1 of 1 disconnected display(s).\n");
    EXPECT_EQ(reconnect.standardError, "");
    EXPECT_EQ(reconnect.exitStatus, 0);
    // The Mac and the memory agree: the display is on and nothing is remembered.
    EXPECT_TRUE(session.shown().find(2)->active);
    EXPECT_FALSE(fs::exists(session.store().url));

    const auto again = session.panelscope({"reconnect-all"});
    EXPECT_EQ(again.standardOutput, "No displays were disconnected.\n");
    EXPECT_EQ(again.exitStatus, 0);
}

// Discovers in this process as the app does at any moment, with a store of its own.
int discoverOnce() {
    NativeSystem system = makeNativeSystem();
    MacDisplayBackend backend(system.platform, AppKitServices{.screens = system.screens}, [](double) {});
    backend.discover();
    return 0;
}

// The record a process turning display 2 off writes, a moment ago.
DisconnectedDisplayRecord recordWrittenJustNow() {
    return {.displayID = "22222222-2222-4222-8222-222222222222",
            .systemID = 2,
            .name = "HDR Monitor",
            .disconnectedAt = Date(std::chrono::floor<std::chrono::seconds>(currentDate()))};
}

TEST(PanelscopeNative, AnotherProcessDiscoveringDuringATurnOffKeepsItsRecord) {
    const NativeSession session("three-displays-instant.json");
    // What a process turning display 2 off leaves in the shared file before the
    // display goes off: the record, with the display still on.
    const DisconnectedDisplayRecord turningOff = recordWrittenJustNow();
    session.store().upsert(turningOff);
    ASSERT_TRUE(session.shown().find(2)->active);
    const std::string written = test::readFileBytes(session.store().url);

    // A report shows the display as it is and leaves the file as it was.
    const auto report = session.panelscope({});
    ASSERT_EQ(report.exitStatus, 0) << report.standardError;
    const Json displays = parseJson(report.standardOutput)["displays"];
    ASSERT_EQ(displays.size(), 3u);
    EXPECT_EQ(displays[1]["isEnabled"], true);
    EXPECT_EQ(test::readFileBytes(session.store().url), written);

    // Another app's discovery keeps the record too. The record is written afresh
    // first: on a loaded machine the report above can outlast a turn-off's allowance.
    const DisconnectedDisplayRecord turningOffNow = recordWrittenJustNow();
    session.store().save({turningOffNow});
    ASSERT_EQ(session.inAnotherProcess(discoverOnce), 0);
    EXPECT_EQ(session.store().load(), std::vector<DisconnectedDisplayRecord>{turningOffNow});

    // A record older than any turn-off, of a display that is on, is over: discovery
    // forgets it, but a report still never rewrites the file.
    DisconnectedDisplayRecord stale = turningOffNow;
    stale.disconnectedAt -= std::chrono::minutes(1);
    session.store().save({stale});
    const std::string staleBytes = test::readFileBytes(session.store().url);
    ASSERT_EQ(session.panelscope({}).exitStatus, 0);
    EXPECT_EQ(test::readFileBytes(session.store().url), staleBytes);
    ASSERT_EQ(session.inAnotherProcess(discoverOnce), 0);
    EXPECT_FALSE(fs::exists(session.store().url));
}

TEST(PanelscopeNative, ReconnectAllKeepsTheRecordOfATurnOffUnderWayAndForgetsAnOldOne) {
    const NativeSession session("three-displays-instant.json");
    // Another process wrote its record a moment ago and has not turned the display off yet.
    const DisconnectedDisplayRecord turningOff = recordWrittenJustNow();
    session.store().upsert(turningOff);
    const auto reconnect = session.panelscope({"reconnect-all"});
    EXPECT_EQ(reconnect.exitStatus, 0) << reconnect.standardError;
    EXPECT_EQ(session.store().load(), std::vector<DisconnectedDisplayRecord>{turningOff});

    // The record of a display that is on, older than any turn-off, is over.
    DisconnectedDisplayRecord stale = turningOff;
    stale.disconnectedAt -= std::chrono::minutes(1);
    session.store().save({stale});
    EXPECT_EQ(session.panelscope({"reconnect-all"}).exitStatus, 0);
    EXPECT_FALSE(fs::exists(session.store().url));
    EXPECT_TRUE(session.shown().find(2)->active);
}

// A turn-off in one process and reconnect-all in another, at once, over one data
// folder. The turning-off process writes its record, and a moment (here 300 ms)
// later switches the display off, as the backend does; panelscope starts at
// another moment each round. However they interleave, a display that ends up off
// is still remembered, so it can be turned back on. When reconnect-all turns the
// display back on between the switch and its check, the turning-off process is
// told the display did not go off; that is true, and the display is then on.
TEST(PanelscopeNative, ReconnectAllRacingATurnOffNeverLeavesADisplayOffUnremembered) {
    // The turning-off process's status when the display was back on at its check.
    constexpr int kOvertaken = 3;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const NativeSession session("three-displays-instant.json");
        const pid_t turning = ::fork();
        ASSERT_GE(turning, 0);
        if (turning == 0) {
            int status = 2;
            try {
                session.store().upsert({.displayID = "22222222-2222-4222-8222-222222222222",
                                        .systemID = 2,
                                        .name = "HDR Monitor",
                                        .disconnectedAt = currentDate()});
                ::usleep(300'000);
                status = session.inAnotherProcess([] {
                    NativeSystem system = makeNativeSystem();
                    try {
                        SystemDisplayControls(SystemDisplayFunctions::system(system.platform), 20)
                            .setEnabled(false, {2});
                    } catch (const DisplayError& error) {
                        return error.kind() == DisplayError::Kind::backend ? kOvertaken : 2;
                    }
                    return 0;
                });
            } catch (const std::exception& error) {
                std::fprintf(stderr, "turning-off process: %s\n", error.what());
            }
            ::_exit(status);
        }
        ::usleep(static_cast<useconds_t>(round * 60'000));
        const auto reconnect = session.panelscope({"reconnect-all"});
        int status = 0;
        ::waitpid(turning, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        const int turnedOff = WEXITSTATUS(status);
        ASSERT_TRUE(turnedOff == 0 || turnedOff == kOvertaken) << "exit status " << turnedOff;
        if (turnedOff == kOvertaken) {
            EXPECT_TRUE(session.shown().find(2)->active);
        }
        if (!session.shown().find(2)->active) {
            const auto records = session.store().load();
            EXPECT_TRUE(std::any_of(records.begin(), records.end(),
                                    [](const DisconnectedDisplayRecord& record) { return record.systemID == 2; }))
                << reconnect.standardOutput << reconnect.standardError;
        }
    }
}

// The displays panelscope reports, and their arrangement (active ones, main first).
struct Reported {
    std::vector<Display> displays;
    const Display& named(const std::string& prefix) const {
        for (const auto& display : displays) {
            if (display.name.starts_with(prefix)) return display;
        }
        throw std::runtime_error("no display " + prefix);
    }
    std::vector<DisplayRect> arrangement() const {
        std::vector<DisplayRect> rects;
        for (const auto& display : displays) {
            if (!display.isEnabled || display.mirrorSourceID || !display.currentMode) continue;
            const DisplayRect rect{.x = display.origin.x, .y = display.origin.y,
                                   .width = static_cast<int32_t>(display.currentMode->width),
                                   .height = static_cast<int32_t>(display.currentMode->height)};
            rects.insert(display.isMain ? rects.begin() : rects.end(), rect);
        }
        return rects;
    }
};

Reported reportOf(const NativeSession& session) {
    const auto result = session.panelscope({});
    if (result.exitStatus != 0) throw std::runtime_error(result.standardError);
    return {JsonReader(parseJson(result.standardOutput)["displays"]).decodeArray<Display>()};
}

TEST(PanelscopeNative, AfterTheAppQuitsTheRestIsACompleteArrangement) {
    // On the desk: the app turns the DELL off and keeps a smaller built-in mode
    // for as long as it runs; reconnect-all in a second process brings the DELL
    // back beside the narrower built-in; then the app quits.
    const NativeSession session =
        NativeSession::at(fs::path(LUMENTA_SOURCE_DIR) / "Platform/Simulated/machines/desk.json");
    int ready[2];
    int quit[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(quit), 0);
    const pid_t app = ::fork();
    ASSERT_GE(app, 0);
    if (app == 0) {
        ::close(ready[0]);
        ::close(quit[1]);
        const auto turnOffAndShrink = [&] {
            session.adoptEnvironment();
            NativeSystem system = makeNativeSystem();
            MacDisplayBackend backend(system.platform, AppKitServices{.screens = system.screens}, [](double seconds) {
                std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            });
            std::vector<DisplayConfiguration> off;
            for (const Display& display : backend.discover()) {
                DisplayConfiguration configuration = DisplayConfiguration::from(display);
                configuration.isEnabled = display.name != "DELL U2723QE";
                off.push_back(configuration);
            }
            backend.apply(off);
            // Kept for this process only, as a change kept until the app quits is.
            auto& windowServer = *system.platform.windowServer;
            std::optional<DisplayTransaction> transaction;
            windowServer.beginConfiguration(transaction);
            const auto modes = windowServer.allDisplayModes(1, false);
            for (const auto& mode : modes.value()) {
                if (mode.width == 1147) windowServer.configureMode(*transaction, 1, mode);
            }
            return windowServer.completeConfiguration(*transaction, ConfigureOption::forAppOnly);
        };
        int status = 2;
        try {
            status = turnOffAndShrink();
        } catch (...) {
        }
        (void)!::write(ready[1], "r", 1);
        char byte = 0;
        (void)!::read(quit[0], &byte, 1);
        ::_exit(status);
    }
    // Each end stays only with the process that uses it: a child that dies unblocks the reader.
    ::close(ready[1]);
    ::close(quit[0]);
    char byte = 0;
    const bool appReady = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (!appReady) ::close(quit[1]);
    ASSERT_TRUE(appReady);

    const auto reconnect = session.panelscope({"reconnect-all"});
    EXPECT_EQ(reconnect.standardOutput, "Reconnected 1 of 1 disconnected display(s).\n") << reconnect.standardError;
    const Reported during = reportOf(session);
    EXPECT_EQ(during.named("Built-in").currentMode->width, 1147);
    EXPECT_EQ(during.named("DELL").origin, (DisplayOrigin{.x = 1147, .y = -98}));
    EXPECT_EQ(test::arrangementFaults(during.arrangement()), "");

    // The app quits.
    ::close(quit[1]);
    int status = 0;
    ::waitpid(app, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    const Reported after = reportOf(session);
    EXPECT_EQ(after.named("Built-in").currentMode->width, 1512);
    EXPECT_EQ(test::arrangementFaults(after.arrangement()), "");
    EXPECT_EQ(after.named("DELL").origin, (DisplayOrigin{.x = 1512, .y = -98}));
    // Every later process sees the same.
    EXPECT_EQ(reportOf(session).arrangement(), after.arrangement());
}

TEST(PanelscopeNative, ReconnectAllReportsAListItCannotRead) {
    const NativeSession session("three-displays-instant.json");
    fs::create_directories(session.store().url.parent_path());
    test::writeFileBytes(session.store().url, "[{");

    // Finding nothing to turn back on would hide a display left off.
    const auto reconnect = session.panelscope({"reconnect-all"});
    EXPECT_EQ(reconnect.standardOutput, "");
    EXPECT_EQ(reconnect.standardError,
              "panelscope: The list of displays turned off by Lumenta could not be read: The file "
              "“disconnected-displays.json” could not be read: The data is not valid JSON (error at byte 3).\n");
    EXPECT_EQ(reconnect.exitStatus, 1);

    // The report does not depend on the list.
    const auto report = session.panelscope({});
    EXPECT_EQ(report.exitStatus, 0) << report.standardError;
}

TEST(PanelscopeNative, AMachineThatCannotBeReadIsReported) {
    test::TempFolder folder;
    const auto result = test::runProcess(
        kPanelscope, {}, {.directory = folder.path().string(),
                          .environment = {"XDG_DATA_HOME=" + (folder / "data").string(),
                                          "LUMENTA_SIM_MACHINE=" + (folder / "missing.json").string(),
                                          "LUMENTA_SIM_STATE=" + (folder / "state.json").string()}});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError.rfind("panelscope: The simulated Mac could not start. ", 0), 0u)
        << result.standardError;
}

}  // namespace
}  // namespace lumenta
