#include "DisplayCore/Json/JsonWriter.h"

#include <nlohmann/json.hpp>
#include "DisplayCore/Scaling/ExtendedScaling.h"
#include "DisplayMac/Backend/MacDisplayBackend.h"
#include "LumentaApp/State/MainQueueScheduler.h"
#include "LumentaApp/State/ScreenChangeWatcher.h"
#include "Platform/Simulated/SimulatedScreenList.h"
#include "tests/app/support/SimulatedDesk.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumenta {
namespace {

using test::StoreHarness;
using ::testing::IsEmpty;

constexpr const char* kDell = "9C5E0B11-4F0A-4B5A-8D47-2B3C1E6A7F10";
constexpr const char* kHP = "E3A1C6D2-7B84-4C09-9F2E-5D6B8A0C1E47";

// The store over the macOS backend on the desk: waits move the Mac's clock, screen
// changes come from the window server through the queue.
class StoreOnDesk {
public:
    explicit StoreOnDesk(const Json& patch = Json::object()) : desk("desk.json", patch) {
        auto scheduler = std::make_shared<MainQueueScheduler>(harness.queue);
        AppKitServices appKit{.screens = std::make_shared<SimulatedScreenList>(desk.mac), .mainThread = scheduler};
        backend = std::make_shared<MacDisplayBackend>(
            desk.platform, appKit,
            [this](double) {
                ++slices;
                desk.advance(50);
            },
            DisconnectedDisplayStore{.url = harness.folder / "disconnected-displays.json"},
            [this] { desk.advance(50); });
        harness.backendInUse = backend;
        harness.customize = [this, scheduler](AppStoreServices& services) {
            services.makeVirtualDisplayController = [this] {
                return std::make_unique<VirtualDisplayController>(desk.platform.virtualDisplayClasses);
            };
            auto watcher = std::make_shared<ScreenChangeWatcher>(desk.platform.windowServer, harness.queue,
                                                                 *harness.events);
            services.keepAlive = {scheduler, watcher};
        };
    }

    Display find(const std::string& id) { return test::find(harness.store->displays(), id); }
    int count(const std::string& message) {
        const auto messages = harness.messages();
        return static_cast<int>(std::count(messages.begin(), messages.end(), message));
    }

    test::SimulatedDesk desk;
    StoreHarness harness;
    std::shared_ptr<MacDisplayBackend> backend;
    int slices = 0;
};

DisplayMode modeSized(const Display& display, int64_t width, int64_t height, bool moreSpace = false) {
    for (const DisplayMode& mode : display.modes) {
        if (mode.width == width && mode.height == height && isExtendedScaling(mode) == moreSpace) return mode;
    }
    std::string ids;
    for (const DisplayMode& mode : display.modes) ids += mode.id + " ";
    ADD_FAILURE() << "no mode " << width << "x" << height << " in " << ids;
    return {};
}

TEST(AppStoreOnTheSimulatedMac, PreviewKeepAndRevert) {
    StoreOnDesk desk;
    AppStore& store = desk.harness.start();
    ASSERT_EQ(store.displays().size(), 3u);
    const Display dell = desk.find(kDell);
    const DisplayMode before = *dell.currentMode;
    const auto other = std::find_if(dell.modes.begin(), dell.modes.end(), [&](const DisplayMode& mode) {
        return mode.width != before.width && !isExtendedScaling(mode);
    });
    ASSERT_NE(other, dell.modes.end());
    const DisplayMode chosen = *other;

    store.changeMode(chosen, dell);
    EXPECT_EQ(store.errorMessage(), std::nullopt);
    EXPECT_EQ(store.pendingSeconds(), 20);
    store.confirm();
    EXPECT_EQ(desk.harness.messages().front(), "Display configuration kept for this app session.");
    EXPECT_EQ(desk.find(kDell).currentMode->width, chosen.width);
    // The change reached the window server, whose callbacks ask for a refresh.
    desk.harness.backend->clearLog();
    desk.harness.queue.runUntilIdle();

    store.changeMode(modeSized(desk.find(kDell), before.width, before.height), desk.find(kDell));
    EXPECT_EQ(desk.find(kDell).currentMode->width, before.width);
    store.revert();
    EXPECT_EQ(desk.harness.messages().front(), "Previous display configuration restored.");
    EXPECT_EQ(desk.find(kDell).currentMode->width, chosen.width);
    EXPECT_FALSE(store.hasPendingChange());
    EXPECT_EQ(store.errorMessage(), std::nullopt);
}

TEST(AppStoreOnTheSimulatedMac, TheScreenChangesOfItsOwnMoreSpaceRestoreDoNotRestoreAgain) {
    StoreOnDesk desk;
    {
        // What an earlier run kept.
        const auto probe = desk.backend->discover();
        const Display hp = test::find(probe, kHP);
        const DisplayMode kept = modeSized(hp, 2560, 1440, true);
        const std::string bytes = writeJson(Json{{kHP, encodeJson(kept)}});
        desk.harness.defaults->setValue("moreSpace", QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    AppStore& store = desk.harness.start();
    EXPECT_EQ(store.errorMessage(), std::nullopt) << *store.errorMessage();
    EXPECT_TRUE(isExtendedScaling(*desk.find(kHP).currentMode));
    for (int round = 0; round < 5; ++round) {
        desk.desk.advance(500);
        desk.harness.advance(1);
    }
    EXPECT_EQ(desk.count("More Space 2560 × 1440 restored on HP 24mh."), 1);
    EXPECT_EQ(store.moreSpaceRestored(), std::set<std::string>{kHP});
    EXPECT_FALSE(store.hasPendingChange());
}

TEST(AppStoreOnTheSimulatedMac, QuitRestoresAChangeOntoAVirtualDisplayBeforeRemovingIt) {
    // A virtual display leaves the moment it is released.
    StoreOnDesk desk(Json{{"settle", {{"virtualDisplayOffline", 0}}}});
    AppStore& store = desk.harness.start();
    VirtualDisplayDefinition definition{.id = Uuid::random(), .name = "Sidecar", .serialNumber = 42, .hiDPI = false,
                                        .pixelsPerInch = 110, .modes = {{.width = 1920, .height = 1080, .refreshRate = 60}}};
    store.virtualWorkspace().toggle(definition);
    ASSERT_EQ(store.virtualWorkspace().error(), std::nullopt);
    desk.desk.advance(500);
    desk.harness.queue.runUntilIdle();
    store.refresh();
    const auto found = std::find_if(store.displays().begin(), store.displays().end(),
                                    [](const Display& d) { return d.name == "Sidecar"; });
    ASSERT_NE(found, store.displays().end());
    const std::optional<Display> virtualDisplay = *found;
    const Display hp = desk.find(kHP);
    store.mirror(hp, *virtualDisplay);
    ASSERT_EQ(store.errorMessage(), std::nullopt) << *store.errorMessage();
    ASSERT_TRUE(store.hasPendingChange());
    desk.desk.advance(100);
    store.refresh();
    ASSERT_EQ(desk.find(hp.id).mirrorSourceID, virtualDisplay->id);

    store.shutdown();
    EXPECT_FALSE(std::filesystem::exists(desk.harness.recoveryPath())) << "fully restored";
    desk.desk.advance(500);
    const auto after = desk.backend->discover();
    EXPECT_EQ(test::find(after, hp.id).mirrorSourceID, std::nullopt);
    EXPECT_THAT(store.virtualWorkspace().connected(), IsEmpty());
}

TEST(AppStoreOnTheSimulatedMac, AColourTableFallbackBecomesANotice) {
    StoreOnDesk desk;
    AppStore& store = desk.harness.start();
    ASSERT_TRUE(desk.backend->onDimmingFallback());
    desk.backend->onDimmingFallback()(kDell);
    EXPECT_EQ(store.notice(), std::nullopt) << "delivered through the queue";
    desk.harness.queue.runUntilIdle();
    EXPECT_EQ(store.notice(), "DELL U2723QE is using overlay dimming because another app changed its color table.");
    EXPECT_EQ(desk.harness.messages().front(), "Color-table dimming fell back to the overlay on DELL U2723QE.");
    desk.backend->onDimmingFallback()("unknown");
    desk.harness.queue.runUntilIdle();
    EXPECT_EQ(desk.harness.messages().front(), "Color-table dimming fell back to the overlay on A display.");
}

}  // namespace
}  // namespace lumenta
