#include "DisplayCore/Model/DisplayError.h"
#include "DisplayMac/PictureInPicture/PictureInPictureController.h"
#include "LumentaApp/QtPlatform/QtPictureInPictureWindow.h"
#include "LumentaApp/QtPlatform/QtPictureInPictureWindowFactory.h"
#include "LumentaApp/QtPlatform/XdgLoginItem.h"
#include "Platform/Simulated/SimulatedScreenCapture.h"
#include "tests/app/support/KeepingPictureWindows.h"
#include "tests/app/support/ScriptedHardwareController.h"
#include "tests/app/support/SimulatedMacRig.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"

#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace lumenta {
namespace {

using test::ScriptedHardwareController;
using test::SimulatedMacRig;
using test::StoreHarness;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// The newest activity line without its time stamp; empty when there is none.
std::string latest(const StoreHarness& harness) {
    const auto messages = harness.messages();
    return messages.empty() ? std::string() : messages.front();
}

constexpr const char* kNoAnswer = "The monitor did not acknowledge DDC commands.";

// Waits, on the test's thread, until a worker has handed the store its outcome
// and the queue has run it.
void settle(StoreHarness& harness, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        harness.queue.runUntilIdle();
    }
    ASSERT_TRUE(done()) << "the worker's outcome never reached the store";
}

// Waits until the scripted controller holds `count` reads.
void waitForReads(const ScriptedHardwareController& controller, int count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (controller.waitingReads() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(controller.waitingReads(), count);
}

struct DeviceRig {
    DeviceRig() {
        harness.hardware = controller;
        store = &harness.start();
    }
    Display ext() const { return test::find(store->displays(), "ext"); }
    Display builtIn() const { return test::find(store->displays(), "built-in"); }
    void probe(const Display& display) {
        store->probeHardware(display);
        settle(harness, [&] { return !store->hardwareBusy(); });
    }

    std::shared_ptr<ScriptedHardwareController> controller = std::make_shared<ScriptedHardwareController>();
    StoreHarness harness;
    AppStore* store = nullptr;
};

// ---- monitor controls ----

TEST(AppStoreHardware, AProbeWhereOnlyTheBacklightAnswers) {
    DeviceRig rig;
    rig.controller->readings = {{HardwareControl::luminance, {.current = 40, .maximum = 100}}};
    rig.probe(rig.ext());

    using Readings = std::map<HardwareControl, HardwareValue>;
    EXPECT_EQ(rig.store->hardwareValues().at("ext"),
              (Readings{{HardwareControl::luminance, {.current = 40, .maximum = 100}}}));
    EXPECT_EQ(rig.store->notice(), "Detected 1 hardware controls. Unsupported controls remain hidden.");
    EXPECT_FALSE(rig.store->errorMessage());
    // Newest first: the five failures, in control order from the bottom up.
    EXPECT_THAT(rig.harness.messages(),
                ElementsAre(std::string("Blue gain: ") + kNoAnswer, std::string("Green gain: ") + kNoAnswer,
                            std::string("Red gain: ") + kNoAnswer, std::string("Volume: ") + kNoAnswer,
                            std::string("Contrast: ") + kNoAnswer));
    EXPECT_THAT(rig.controller->calls(),
                ElementsAre("read(luminance, ext)", "read(contrast, ext)", "read(volume, ext)", "read(red, ext)",
                            "read(green, ext)", "read(blue, ext)"));
}

TEST(AppStoreHardware, AProbeWhereNothingAnswersEmptiesTheEntry) {
    DeviceRig rig;
    rig.controller->readings = {{HardwareControl::contrast, {.current = 70, .maximum = 100}}};
    rig.probe(rig.ext());
    rig.probe(rig.builtIn());
    ASSERT_EQ(rig.store->hardwareValues().at("ext").size(), 1u);

    rig.controller->readings.clear();
    rig.store->setNotice(std::nullopt);
    rig.probe(rig.ext());
    EXPECT_THAT(rig.store->hardwareValues().at("ext"), IsEmpty());
    EXPECT_EQ(rig.store->hardwareValues().at("built-in").size(), 1u);
    const std::string joined = std::string("Backlight: ") + kNoAnswer + "\nContrast: " + kNoAnswer +
                               "\nVolume: " + kNoAnswer + "\nRed gain: " + kNoAnswer + "\nGreen gain: " + kNoAnswer +
                               "\nBlue gain: " + kNoAnswer;
    EXPECT_EQ(rig.store->errorMessage(), joined);
    EXPECT_FALSE(rig.store->notice());
    const auto messages = rig.harness.messages();
    ASSERT_GE(messages.size(), 7u);
    // The joined text first, then each line on its own.
    EXPECT_EQ(messages[6], joined);
    EXPECT_EQ(messages[5], std::string("Backlight: ") + kNoAnswer);
    EXPECT_EQ(messages[0], std::string("Blue gain: ") + kNoAnswer);
}

TEST(AppStoreHardware, CommandsWhileAProbeRunsAreIgnored) {
    DeviceRig rig;
    rig.controller->readings = {{HardwareControl::volume, {.current = 3, .maximum = 10}}};
    rig.controller->holdReads();
    rig.store->probeHardware(rig.ext());
    EXPECT_TRUE(rig.store->hardwareBusy());
    waitForReads(*rig.controller, 1);

    rig.store->probeHardware(rig.builtIn());
    rig.store->writeHardware(HardwareControl::volume, 0.5, rig.ext());
    EXPECT_THAT(rig.controller->calls(), ElementsAre("read(luminance, ext)"));

    rig.controller->releaseReads();
    settle(rig.harness, [&] { return !rig.store->hardwareBusy(); });
    EXPECT_EQ(rig.controller->calls().size(), 6u);
    EXPECT_EQ(rig.store->hardwareValues().size(), 1u);
}

TEST(AppStoreHardware, AWriteStoresTheValueReadBack) {
    DeviceRig rig;
    rig.controller->readings = {{HardwareControl::contrast, {.current = 70, .maximum = 100}}};
    rig.probe(rig.ext());
    rig.store->setNotice(std::nullopt);

    rig.store->writeHardware(HardwareControl::luminance, 0.5, rig.ext());
    EXPECT_TRUE(rig.store->hardwareBusy());
    // A second write waits for nothing: it is dropped.
    rig.store->writeHardware(HardwareControl::volume, 0.5, rig.ext());
    EXPECT_EQ(rig.controller->waitingWrites(), 1);
    rig.controller->finishWrite({.current = 50, .maximum = 100});
    settle(rig.harness, [&] { return !rig.store->hardwareBusy(); });

    EXPECT_EQ(rig.store->hardwareValues().at("ext"),
              (std::map<HardwareControl, HardwareValue>{{HardwareControl::luminance, {.current = 50, .maximum = 100}},
                                                        {HardwareControl::contrast, {.current = 70, .maximum = 100}}}));
    EXPECT_EQ(latest(rig.harness), "Backlight readback: 50/100.");
    EXPECT_FALSE(rig.store->notice());

    // A failed write keeps the earlier readings.
    rig.store->writeHardware(HardwareControl::contrast, 1.0, rig.ext());
    rig.controller->failWrite(std::make_exception_ptr(DisplayError::backend("The monitor refused the value.")));
    settle(rig.harness, [&] { return !rig.store->hardwareBusy(); });
    EXPECT_EQ(rig.store->errorMessage(), "The monitor refused the value.");
    EXPECT_EQ(latest(rig.harness), "The monitor refused the value.");
    EXPECT_EQ(rig.store->hardwareValues().at("ext").at(HardwareControl::contrast).current, 70);
}

TEST(AppStoreHardware, WritesWhileAChangeIsPendingAreIgnored) {
    DeviceRig rig;
    const Display ext = rig.ext();
    rig.store->changeMode(ext.modes.front(), ext);
    ASSERT_TRUE(rig.store->hasPendingChange());
    rig.store->writeHardware(HardwareControl::luminance, 0.5, rig.ext());
    EXPECT_FALSE(rig.store->hardwareBusy());
    EXPECT_THAT(rig.controller->calls(), IsEmpty());
}

TEST(AppStoreHardware, AnOutcomeLandsInTheStateAsItIsWhenItArrives) {
    DeviceRig rig;
    rig.controller->readings = {{HardwareControl::luminance, {.current = 10, .maximum = 100}}};
    rig.probe(rig.builtIn());
    rig.controller->holdReads();
    rig.store->probeHardware(rig.ext());
    waitForReads(*rig.controller, 1);

    // Meanwhile the user moves to the other display and the monitor is unplugged.
    rig.store->setSelection(SidebarItem::display("built-in"));
    rig.harness.backend->displays.pop_back();
    rig.store->refreshDisplays();
    ASSERT_EQ(rig.store->displays().size(), 1u);

    rig.controller->releaseReads();
    settle(rig.harness, [&] { return !rig.store->hardwareBusy(); });
    EXPECT_EQ(rig.store->hardwareValues().at("ext").size(), 1u);
    EXPECT_EQ(rig.store->hardwareValues().at("built-in").size(), 1u);
    EXPECT_EQ(rig.store->selection(), SidebarItem::display("built-in"));
}

TEST(AppStoreHardware, AStoreThatGoesWhileAProbeRunsIsNotTouched) {
    auto controller = std::make_shared<ScriptedHardwareController>();
    {
        StoreHarness harness;
        harness.hardware = controller;
        AppStore& store = harness.start();
        controller->holdReads();
        store.probeHardware(test::find(store.displays(), "ext"));
        waitForReads(*controller, 1);
        harness.store.reset();
        controller->releaseReads();
        // The worker finishes; its outcome is never queued.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (controller->calls().size() < 6 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        harness.queue.runUntilIdle();
    }
    EXPECT_EQ(controller->calls().size(), 6u);
}

TEST(AppStoreDevices, DemoModeLeavesTheDevicesAlone) {
    auto controller = std::make_shared<ScriptedHardwareController>();
    int pictureStarts = 0;
    StoreHarness harness;
    harness.simulated = true;
    harness.hardware = controller;
    harness.customize = [&](AppStoreServices& services) {
        services.makePictureInPicture = [&](CaptureQueue post) {
            ++pictureStarts;
            return std::make_unique<PictureInPictureController>(nullptr, nullptr, std::move(post));
        };
    };
    AppStore& store = harness.start();
    const Display ext = test::find(store.displays(), "ext");
    store.probeHardware(ext);
    store.writeHardware(HardwareControl::luminance, 0.5, ext);
    store.startPIP(ext);
    harness.queue.runUntilIdle();
    EXPECT_FALSE(store.hardware());
    EXPECT_THAT(controller->calls(), IsEmpty());
    EXPECT_FALSE(store.hardwareBusy());
    EXPECT_FALSE(store.captureBusy());
    EXPECT_FALSE(store.captureDisplayID());
    EXPECT_FALSE(store.errorMessage());
    EXPECT_THAT(harness.messages(), IsEmpty());
}

// ---- picture in picture ----

using KeepingFactory = test::KeepingPictureWindows;

// A store whose picture in picture runs over the simulated screen capture of
// two displays (system numbers 1 and 2) and real Qt windows.
struct PictureRig {
    static std::vector<Display> displays() {
        Display qhd = test::display("qhd");
        Display xga = test::display("xga");
        xga.systemID = 2;
        xga.origin = {.x = 2560, .y = 0};
        return {qhd, xga};
    }

    PictureRig() : machine(SimulatedMacRig::testData("capture-display-sizes.json")), harness(displays()) {
        harness.customize = [this](AppStoreServices& services) {
            services.makePictureInPicture = [this](CaptureQueue post) {
                capture = SimulatedScreenCapture::make(machine.mac, {.queue = post});
                return std::make_unique<PictureInPictureController>(capture, windows, post);
            };
        };
        store = &harness.start();
    }
    Display find(const std::string& id) const { return test::find(store->displays(), id); }

    SimulatedMacRig machine;
    std::shared_ptr<SimulatedScreenCapture> capture;
    std::shared_ptr<KeepingFactory> windows = std::make_shared<KeepingFactory>();
    StoreHarness harness;
    AppStore* store = nullptr;
};

TEST(AppStorePictureInPicture, StartsAWindowNamedAfterTheDisplay) {
    PictureRig rig;
    rig.store->rename(rig.find("xga"), "Side Panel");
    rig.store->startPIP(rig.find("xga"));
    EXPECT_TRUE(rig.store->captureBusy());
    // A second start while the first runs is dropped.
    rig.store->startPIP(rig.find("qhd"));
    rig.harness.queue.runUntilIdle();

    EXPECT_FALSE(rig.store->captureBusy());
    EXPECT_EQ(rig.store->captureDisplayID(), "xga");
    EXPECT_FALSE(rig.store->errorMessage());
    ASSERT_EQ(rig.windows->made.size(), 1u);
    auto window = rig.windows->made[0].lock();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->widget()->windowTitle(), QString::fromUtf8("Side Panel — Picture in Picture"));

    // The user closes the window.
    window->widget()->close();
    rig.harness.queue.runUntilIdle();
    EXPECT_FALSE(rig.store->captureDisplayID());
}

TEST(AppStorePictureInPicture, AFailedStartNamesThePermission) {
    const struct {
        const char* what;
        std::function<void(PictureRig&)> arrange;
        std::string display;
    } cases[] = {
        {"recording refused", [](PictureRig& rig) { rig.capture->setPermitted(false); }, "qhd"},
        {"a display the capture does not know",
         [](PictureRig& rig) {
             rig.harness.backend->displays[1].systemID = 99;
             rig.store->refreshDisplays();
         },
         "xga"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PictureRig rig;
        c.arrange(rig);
        rig.store->startPIP(rig.find(c.display));
        rig.harness.queue.runUntilIdle();
        EXPECT_FALSE(rig.store->captureBusy());
        EXPECT_FALSE(rig.store->captureDisplayID());
        ASSERT_TRUE(rig.store->errorMessage());
        const std::string prefix =
            "Could not start picture in picture. Check Screen Recording permission in System Settings. ";
        EXPECT_THAT(*rig.store->errorMessage(), StartsWith(prefix));
        // The capture's own sentence follows.
        EXPECT_GT(rig.store->errorMessage()->size(), prefix.size());
        EXPECT_EQ(latest(rig.harness), *rig.store->errorMessage());
    }
}

// ---- login item ----

TEST(AppStoreLogin, RegistersAndReportsWhatTheSystemAnswered) {
    using Answer = test::FakeLoginItem::Answer;
    const struct {
        const char* what;
        Answer answer;
        bool enable;
        bool launchAtLogin;
        std::optional<std::string> notice;
        std::optional<std::string> error;
    } cases[] = {
        {"register", Answer::register_, true, true, std::nullopt, std::nullopt},
        {"unregister", Answer::register_, false, false, std::nullopt, std::nullopt},
        {"approval needed", Answer::requireApproval, true, false,
         "Allow Lumenta in System Settings → General → Login Items.", std::nullopt},
        {"failure", Answer::fail, true, true, std::nullopt, "The login item could not be changed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreHarness harness;
        // Enabled to begin with: a failure leaves that as it was.
        harness.loginItemEnabled = true;
        harness.loginItem->answer = c.answer;
        AppStore& store = harness.start();
        ASSERT_TRUE(store.launchAtLogin());
        store.setLogin(c.enable);
        EXPECT_EQ(store.launchAtLogin(), c.launchAtLogin);
        EXPECT_EQ(store.notice(), c.notice);
        EXPECT_EQ(store.errorMessage(), c.error);
        EXPECT_THAT(harness.loginItem->requests, ElementsAre(c.enable));
        if (c.error) {
            EXPECT_EQ(latest(harness), *c.error);
        }
    }
}

TEST(AppStoreLogin, OverTheAutostartEntry) {
    StoreHarness harness;
    const auto entry = harness.folder / "autostart" / "lumenta.desktop";
    harness.customize = [&](AppStoreServices& services) {
        services.loginItem = std::make_shared<XdgLoginItem>(std::filesystem::path("/usr/bin/Lumenta"), entry);
    };
    AppStore& store = harness.start();
    EXPECT_FALSE(store.launchAtLogin());
    store.setLogin(true);
    EXPECT_TRUE(store.launchAtLogin());
    EXPECT_TRUE(std::filesystem::exists(entry));
    store.setLogin(false);
    EXPECT_FALSE(store.launchAtLogin());
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_FALSE(store.errorMessage());
}

TEST(AppStoreLogin, WithoutALoginItemTheUserIsTold) {
    StoreHarness harness;
    harness.customize = [](AppStoreServices& services) { services.loginItem = nullptr; };
    AppStore& store = harness.start();
    EXPECT_FALSE(store.launchAtLogin());
    store.setLogin(true);
    EXPECT_FALSE(store.launchAtLogin());
    EXPECT_EQ(store.errorMessage(), "Starting Lumenta at login is not available on this system.");
}

}  // namespace
}  // namespace lumenta
