/*
 * Tests what MacDisplayBackend::discover reports from a simulated machine, and the dimming
 * properties of the same backend. The discovery tests check the order of the list, identifiers for
 * displays whose UUIDs are shared or missing, names and placement of mirroring displays, bounds at
 * each rotation, mode lists from the private and public sources, and capability notes. Other tests
 * check how soft-disconnected displays are remembered in a JSON store: they are dropped when they
 * come back on or belong to another boot session, and the file is rewritten or deleted to match. A
 * failed read of the display list keeps the last known list. The dimming tests check overlay alpha
 * and sharing, re-dimming when the method changes, and the fallback callback.
 */
#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "DisplayMac/Backend/MacDisplayBackend.h"
#include "DisplayMac/VirtualDisplays/VirtualDisplayController.h"
#include "tests/mac/BackendHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumenta {
namespace {

using namespace test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The exact note texts discovery places in capabilities.notes; the tests compare them character
// for character.
const char* const kSoftDisconnectedNote = "Soft-disconnected. Reconnect it to use this display.";
const char* const kMirrorsNote = "Mirrors another display, so it follows that display's dimming.";
const char* const kDuplicateNote =
    "Duplicate system identity; this display's saved settings may need reassignment after reconnecting.";

// Keeps the list order, so that ElementsAre checks the sorting as well as the contents.
std::vector<std::string> idsOf(const std::vector<Display>& displays) {
    std::vector<std::string> ids;
    for (const auto& display : displays) ids.push_back(display.id);
    return ids;
}

TEST(MacDisplayBackendDiscovery, ListsTheMainDisplayFirstThenByNameWithWhatTheSystemReports) {
    BackendHarness harness(testMachine(kThreeDisplays));
    const auto displays = harness.backend->discover();
    // The main display comes first and the rest follow by name. known() returns the same list that
    // discover just returned.
    EXPECT_THAT(idsOf(displays), ElementsAre(kBuiltIn, kHDRMonitor, kPlainMonitor));
    EXPECT_EQ(harness.backend->known(), displays);

    // After sorting, index 2 is the plain monitor, system ID 3.
    const Display& plain = displays[2];
    EXPECT_EQ(plain.systemID, 3u);
    EXPECT_EQ(plain.name, "Plain Monitor");
    EXPECT_EQ(plain.vendorID, 8718u);
    EXPECT_EQ(plain.modelID, 13296u);
    EXPECT_EQ(plain.serialNumber, 9u);
    EXPECT_FALSE(plain.isBuiltIn);
    EXPECT_FALSE(plain.isMain);
    EXPECT_EQ(plain.origin, (DisplayOrigin{.x = -1920, .y = 0}));
    EXPECT_EQ(plain.rotation, 0);
    EXPECT_EQ(plain.softwareBrightness, 1);
    EXPECT_EQ(plain.mirrorSourceID, std::nullopt);
    EXPECT_EQ(plain.capabilities, (DisplayCapabilities{.modes = true, .arrangement = true, .softwareDimming = true,
                                                       .pictureInPicture = true}));
    EXPECT_TRUE(plain.isEnabled);
    EXPECT_EQ(plain.hdr, HDRStatus::unsupported);
    // Its private list, with the More Space offers over it, in size order.
    EXPECT_THAT(modeIDs(plain), ElementsAre("cgs:1", "cgs:0", "scaled:2160x1216", "scaled:2304x1296",
                                            "scaled:2560x1440", "scaled:2880x1620", "scaled:3200x1800"));
    EXPECT_EQ(plain.currentMode->id, "cgs:0");

    EXPECT_TRUE(displays[0].isMain);
    EXPECT_TRUE(displays[0].isBuiltIn);
    EXPECT_EQ(displays[1].hdr, HDRStatus::off);
}

TEST(MacDisplayBackendDiscovery, MoreSpaceIsOfferedOnlyOnUnrotatedExternalDisplays) {
    BackendHarness harness(testMachine(kThreeDisplays));
    // A display offers More Space when any of its mode IDs begins with "scaled:".
    const auto hasOffers = [&](const std::string& id) {
        const auto modes = modeIDs(harness.find(id));
        return std::any_of(modes.begin(), modes.end(), [](const std::string& mode) { return mode.starts_with("scaled:"); });
    };
    EXPECT_FALSE(hasOffers(kBuiltIn));
    EXPECT_TRUE(hasOffers(kPlainMonitor));
    // The rotation is set through the system controls, not apply. The next find re-discovers, and
    // the offers are gone while the display reports 90°.
    harness.backend->controls().setRotation(90, 3);
    EXPECT_FALSE(hasOffers(kPlainMonitor));
    EXPECT_EQ(harness.find(kPlainMonitor).rotation, 90);
}

TEST(MacDisplayBackendDiscovery, SharedAndMissingUuids) {
    BackendHarness harness(testMachine("shared-and-missing-uuids.json"));
    auto displays = harness.backend->discover();
    const std::string twin = "AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA";
    // Main first, then by name; the twins keep their order and both take the suffix.
    EXPECT_THAT(idsOf(displays),
                ElementsAre(kBuiltIn, "session-5-16-9", twin + "-session-4", twin + "-session-6"));
    EXPECT_THAT(displays[0].capabilities.notes, IsEmpty());
    EXPECT_THAT(displays[1].capabilities.notes, IsEmpty());
    EXPECT_THAT(displays[2].capabilities.notes, ElementsAre(kDuplicateNote));
    EXPECT_THAT(displays[3].capabilities.notes, ElementsAre(kDuplicateNote));

    // A display that mirrors one of the twins names the identifier that twin is listed under.
    harness.mirror(6, 4);
    displays = harness.backend->discover();
    const Display& mirroring = bySystemID(displays, 6);
    EXPECT_EQ(mirroring.mirrorSourceID, twin + "-session-4");
    // The mirroring note comes before the duplicate note.
    EXPECT_THAT(mirroring.capabilities.notes, ElementsAre(kMirrorsNote, kDuplicateNote));
    // It has no screen of its own (the mirror set shows as its master's screen), and
    // the registry cannot tell it by numbers it shares with others: it keeps the name
    // it was listed under; a backend that never listed it has none.
    EXPECT_EQ(mirroring.name, "Twin");
    // A fresh backend has no earlier listing to draw a name from, so it falls back to "Display 6".
    EXPECT_EQ(bySystemID(harness.makeBackend()->discover(), 6).name, "Display 6");
}

TEST(MacDisplayBackendDiscovery, AMirroringDisplayKeepsItsNameAndItsOwnPlace) {
    BackendHarness harness(shippedMachine("desk.json"));
    const std::string dell = "9C5E0B11-4F0A-4B5A-8D47-2B3C1E6A7F10";
    const std::string builtIn = "37D8832A-2D66-02CA-B9F7-8F30A301B230";
    // Mirrored as the app mirrors: at its source's place.
    auto displays = harness.backend->discover();
    // The display is mirrored the way apply does it: the mirror source is the built-in display,
    // and the origin is copied from the built-in display.
    DisplayConfiguration mirrored = DisplayConfiguration::from(bySystemID(displays, 2));
    mirrored.mirrorSourceID = builtIn;
    mirrored.origin = bySystemID(displays, 1).origin;
    harness.backend->apply({mirrored});
    // The simulated clock is advanced so the system can finish the mirroring change before the
    // next read.
    harness.machine.advance(50);

    // Named by its framebuffer, in this backend and in one that never saw it unmirrored.
    for (const auto& backend : {harness.backend, harness.makeBackend()}) {
        const Display shown = bySystemID(backend->discover(), 2);
        EXPECT_EQ(shown.mirrorSourceID, builtIn);
        EXPECT_EQ(shown.name, "DELL U2723QE");
        EXPECT_EQ(shown.origin, (DisplayOrigin{.x = 0, .y = 0}));
    }

    // Out of the mirror set again, it is back where it was.
    harness.mirror(2, kNullDisplay);
    harness.machine.advance(50);
    const Display back = harness.find(dell);
    EXPECT_EQ(back.mirrorSourceID, std::nullopt);
    EXPECT_EQ(back.origin, (DisplayOrigin{.x = 1512, .y = -98}));
}

// The system lists a turned display's modes turned (a portrait DELL offers
// 1080 × 1920): the reported display stands in the desktop exactly where and as
// large as the window server has it, at every angle.
TEST(MacDisplayBackendDiscovery, ATurnedDisplayHasTheExtentTheWindowServerGivesIt) {
    BackendHarness harness(shippedMachine("desk.json"));
    const std::string dell = "9C5E0B11-4F0A-4B5A-8D47-2B3C1E6A7F10";
    WindowServer& windowServer = *harness.machine.platform.windowServer;
    // The angles end at 0, so the last pass checks the return to landscape and leaves the display
    // as it started.
    for (const double degrees : {90.0, 180.0, 270.0, 0.0}) {
        SCOPED_TRACE(degrees);
        DisplayConfiguration turned = unchanged(harness.find(dell));
        turned.rotation = degrees;
        harness.backend->apply({turned});
        for (const Display& display : harness.backend->discover()) {
            SCOPED_TRACE(display.name);
            const DesktopRect shown = windowServer.bounds(display.systemID);
            // Every display, not only the one turned, must match the window server's bounds,
            // converted to integers.
            EXPECT_EQ(display.bounds(), (DisplayRect{.x = static_cast<int32_t>(shown.x),
                                                     .y = static_cast<int32_t>(shown.y),
                                                     .width = static_cast<int32_t>(shown.width),
                                                     .height = static_cast<int32_t>(shown.height)}));
        }
        const bool portrait = degrees == 90 || degrees == 270;
        // At 90° and 270° width and height swap, 1080 × 1920. The origin stays (1512, -98) at
        // every angle.
        EXPECT_EQ(harness.find(dell).bounds(),
                  (DisplayRect{.x = 1512, .y = -98, .width = portrait ? 1080 : 1920, .height = portrait ? 1920 : 1080}));
    }
}

TEST(MacDisplayBackendDiscovery, AMirroringVirtualDisplayKeepsTheNameItWasListedUnder) {
    BackendHarness harness(testMachine(kThreeDisplays));
    // A virtual display is connected directly through the controller. It has no framebuffer, so
    // its name can come only from its own listing.
    VirtualDisplayController controller(harness.machine.platform.virtualDisplayClasses);
    const uint32_t virtualID = controller.connect(VirtualDisplayDefinition{
        .id = Uuid::random(), .name = "Studio Canvas", .serialNumber = 7, .hiDPI = false, .pixelsPerInch = 110,
        .modes = {{.width = 1920, .height = 1080, .refreshRate = 60}}});
    EXPECT_EQ(bySystemID(harness.backend->discover(), virtualID).name, "Studio Canvas");

    // No framebuffer names it.
    harness.mirror(virtualID, 1);
    const Display mirroring = bySystemID(harness.backend->discover(), virtualID);
    EXPECT_TRUE(mirroring.mirrorSourceID);
    EXPECT_EQ(mirroring.name, "Studio Canvas");
}

TEST(MacDisplayBackendDiscovery, ModeListsFromEachSource) {
    // The private list, when it can be trusted: every private mode, the current one among them.
    {
        BackendHarness harness(testMachine(kThreeDisplays));
        const Display builtIn = harness.find(kBuiltIn);
        // The built-in display's private list is reported in full and in its listed order. Its
        // current mode, cgs:0, is among the entries and is marked ProMotion.
        EXPECT_THAT(modeIDs(builtIn), ElementsAre("cgs:1", "cgs:0", "cgs:2"));
        EXPECT_EQ(builtIn.currentMode->id, "cgs:0");
        EXPECT_EQ(builtIn.currentMode->isProMotion, true);
    }
    // The public list otherwise: the first mode of each identifier that is usable for the
    // desktop, duplicate low-resolution modes included, sorted by width, height, HiDPI first, rate.
    {
        BackendHarness harness(testMachine("public-mode-list-only.json"));
        const Display panel = harness.find(kBuiltIn);
        // Four public entries remain after keeping the first mode of each identifier and sorting
        // by width, height, HiDPI first, then rate.
        EXPECT_THAT(modeIDs(panel), ElementsAre("20", "3", "7", "12"));
        // Mode "3" has pixel sizes equal to its point sizes, 1280 × 720, so it is not HiDPI.
        EXPECT_EQ(panel.modes[1], (DisplayMode{.id = "3", .width = 1280, .height = 720, .pixelWidth = 1280,
                                               .pixelHeight = 720, .refreshRate = 60}));
        EXPECT_EQ(panel.currentMode->id, "12");
    }
    // Without a current mode from the system, none is reported.
    {
        BackendHarness harness(testMachine("public-mode-list-only.json"));
        // When copying the current mode is refused, the mode list is still read, with all four
        // entries, and currentMode stays empty.
        harness.machine.mac->inject(Fault{.call = "CGDisplayCopyDisplayMode", .refuse = true});
        const Display panel = harness.find(kBuiltIn);
        EXPECT_EQ(panel.currentMode, std::nullopt);
        EXPECT_EQ(panel.modes.size(), 4u);
    }
}

TEST(MacDisplayBackendDiscovery, MirroringDisplayAndDisplayWithoutScreenCannotBeDimmedAlone) {
    BackendHarness harness(testMachine(kThreeDisplays));
    harness.mirror(3, 2);
    // Display 1 is given no screen of its own.
    harness.screens->hidden.insert(1);
    const auto displays = harness.backend->discover();

    const Display& plain = bySystemID(displays, 3);
    EXPECT_EQ(plain.mirrorSourceID, kHDRMonitor);
    // A mirroring display cannot be dimmed alone, and the reason is stated in a note. The display
    // without a screen also cannot be dimmed, but it gets no note.
    EXPECT_FALSE(plain.capabilities.softwareDimming);
    EXPECT_THAT(plain.capabilities.notes, ElementsAre(kMirrorsNote));
    // Mirroring shows at the master's place.
    EXPECT_EQ(plain.origin, bySystemID(displays, 2).origin);

    // Without a screen, its framebuffer still names it.
    const Display& builtIn = bySystemID(displays, 1);
    EXPECT_EQ(builtIn.name, "Built-in Display");
    EXPECT_FALSE(builtIn.capabilities.softwareDimming);
    EXPECT_THAT(builtIn.capabilities.notes, IsEmpty());
}

TEST(MacDisplayBackendDiscovery, RememberedDisplayStillOnlineButInactiveIsListedOnceDisabled) {
    // The override keeps a soft-disconnected display in the online list, so discovery must merge
    // it with its remembered record instead of listing it twice.
    BackendHarness harness(testMachine(kThreeDisplays), Json{{"softDisconnectedStayOnline", true}});
    harness.backend->apply({turnedOff(harness.find(kHDRMonitor))});
    ASSERT_TRUE(harness.machine.platform.windowServer->isOnline(2));

    const auto displays = harness.backend->discover();
    // Sorted by name with the others.
    ASSERT_THAT(idsOf(displays), ElementsAre(kBuiltIn, kHDRMonitor, kPlainMonitor));
    // The display is listed once and disabled. Apart from its ID, system ID, name and the
    // soft-disconnected note, its fields are defaults: no modes, origin, or other capabilities.
    EXPECT_EQ(displays[1], (Display{.id = kHDRMonitor, .systemID = 2, .name = "HDR Monitor",
                                    .capabilities = {.notes = {kSoftDisconnectedNote}}, .isEnabled = false}));
}

TEST(MacDisplayBackendDiscovery, DisplaysOnAgainAreForgottenAndTheFileFollows) {
    BackendHarness harness(testMachine(kThreeDisplays));
    harness.backend->apply({turnedOff(harness.find(kHDRMonitor)), turnedOff(harness.find(kPlainMonitor))});
    // Each display turned off is written as one record in the store, and discovery still lists all
    // three displays.
    ASSERT_EQ(harness.storedRecords().size(), 2u);
    EXPECT_EQ(harness.backend->discover().size(), 3u);

    // Another program turns one back on: the file is rewritten without it.
    SystemDisplayControls other(SystemDisplayFunctions::system(harness.machine.sibling()->services(), [] {}), 1);
    other.setEnabled(true, {3});
    // Discovery sees display 3 enabled again, drops its record from memory, and rewrites the file
    // with only display 2.
    auto displays = harness.backend->discover();
    EXPECT_TRUE(harness.find(kPlainMonitor).isEnabled);
    ASSERT_EQ(harness.storedRecords().size(), 1u);
    EXPECT_EQ(harness.storedRecords()[0].systemID, 2u);
    ASSERT_EQ(harness.backend->remembered().size(), 1u);
    EXPECT_EQ(harness.backend->remembered()[0].systemID, 2u);

    // The last one back deletes the file.
    other.setEnabled(true, {2});
    displays = harness.backend->discover();
    EXPECT_TRUE(std::all_of(displays.begin(), displays.end(), [](const Display& d) { return d.isEnabled; }));
    // Once no record is left, the file is deleted rather than written empty.
    EXPECT_FALSE(std::filesystem::exists(harness.store.url));
    EXPECT_THAT(harness.backend->remembered(), IsEmpty());
}

TEST(MacDisplayBackendDiscovery, OnlyTheDisplayListCanFailAndAFailureKeepsWhatWasKnown) {
    struct Case {
        int64_t skip;
        const char* message;
    };
    const Case cases[] = {
        {0, "Count displays failed (CoreGraphics 1001)."},
        {1, "Enumerate displays failed (CoreGraphics 1001)."},
    };
    for (const auto& c : cases) {
        BackendHarness harness(testMachine(kThreeDisplays));
        const auto before = harness.backend->discover();
        harness.machine.mac->inject(Fault{.call = "CGGetOnlineDisplayList", .status = 1001, .skip = c.skip, .times = 1});
        const DisplayError error = thrownDisplayError([&] { harness.backend->discover(); });
        EXPECT_EQ(error.kind(), DisplayError::Kind::backend);
        EXPECT_STREQ(error.what(), c.message);
        // A failed read leaves known() as it was, not empty.
        EXPECT_EQ(harness.backend->known(), before);
    }
}

TEST(MacDisplayBackendDiscovery, RememberedDisplaysOfAnotherBootSessionAreDropped) {
    BackendHarness harness(testMachine(kThreeDisplays), Json{{"bootSession", "THIS-BOOT"}});
    harness.store.save({
        {.displayID = kHDRMonitor, .systemID = 2, .name = "HDR Monitor", .bootSession = "EARLIER-BOOT"},
        {.displayID = kPlainMonitor, .systemID = 3, .name = "Plain Monitor", .bootSession = "THIS-BOOT"},
    });
    const auto backend = harness.makeBackend();
    // The harness override sets the boot session the backend reads when it is constructed.
    EXPECT_EQ(backend->bootSession(), "THIS-BOOT");
    ASSERT_EQ(backend->remembered().size(), 1u);
    EXPECT_EQ(backend->remembered()[0].systemID, 3u);
    // A record from another boot session is dropped when the backend is constructed, and the file
    // is rewritten to match what remains.
    EXPECT_EQ(harness.storedRecords(), backend->remembered());
}

TEST(MacDisplayBackendDiscovery, AnUnreadableStoreStartsWithNothingRemembered) {
    BackendHarness harness(testMachine(kThreeDisplays));
    std::filesystem::create_directories(harness.store.url.parent_path());
    // The store's file is made unparseable. The backend treats this as an empty store instead of
    // failing, and discovery still works.
    test::writeFileBytes(harness.store.url, "not json");
    const auto backend = harness.makeBackend();
    EXPECT_THAT(backend->remembered(), IsEmpty());
    EXPECT_EQ(backend->discover().size(), 3u);
}

TEST(MacDisplayBackendDimmingProperties, MethodChangeRedimsAndSharingFollowsEverySet) {
    BackendHarness harness(testMachine(kThreeDisplays));
    auto& backend = *harness.backend;
    auto& overlays = *harness.appKit.overlays;
    // Dimming through an overlay creates one window whose alpha is 0.5, the requested level. The
    // display then reports that level.
    backend.setSoftwareBrightness(0.5, kPlainMonitor);
    ASSERT_EQ(overlays.created.size(), 1u);
    EXPECT_EQ(overlays.created[0]->alpha, 0.5);
    EXPECT_EQ(overlays.created[0]->sharingType, WindowSharingType::none);
    EXPECT_EQ(harness.find(kPlainMonitor).softwareBrightness, 0.5);

    // The same method: nothing is dimmed again.
    const int shown = overlays.created[0]->timesOrderedFront;
    backend.setDimmingMethod(DimmingMethod::overlay);
    EXPECT_EQ(overlays.created[0]->timesOrderedFront, shown);
    EXPECT_TRUE(overlays.created[0]->visible);

    // The same value for the sharing still reaches every open window.
    overlays.created[0]->sharingType.reset();
    backend.setOverlaysExcludedFromScreenshots(true);
    EXPECT_EQ(overlays.created[0]->sharingType, WindowSharingType::none);
    backend.setOverlaysExcludedFromScreenshots(false);
    EXPECT_FALSE(backend.overlaysExcludedFromScreenshots());
    // Turning the exclusion off makes the overlay readOnly rather than none.
    EXPECT_EQ(overlays.created[0]->sharingType, WindowSharingType::readOnly);

    // Another method dims the display again its own way, at the same level.
    backend.setDimmingMethod(DimmingMethod::colorTable);
    EXPECT_EQ(backend.dimmingMethod(), DimmingMethod::colorTable);
    // The colour-table method hides the overlay and dims at the same level, 0.5.
    EXPECT_FALSE(overlays.created[0]->visible);
    EXPECT_EQ(harness.find(kPlainMonitor).softwareBrightness, 0.5);
}

TEST(MacDisplayBackendDimmingProperties, FallbackIsReportedUnderTheStableIdentifier) {
    // The plain monitor changes every colour table written to it, so a table never verifies.
    Json document = parseJson(JSONFile::readBytes(testMachine(kThreeDisplays)));
    // Each table written to display index 2 reads back shifted by 0.5, so verification always
    // fails there.
    document["displays"][2]["gamma"] = Json{{"readBackOffset", 0.5}};
    BackendHarness harness(testMachine(kThreeDisplays), Json{{"displays", document["displays"]}});
    std::vector<std::string> reported;
    harness.backend->setOnDimmingFallback([&](const std::string& id) { reported.push_back(id); });
    harness.backend->setDimmingMethod(DimmingMethod::colorTable);

    harness.backend->setSoftwareBrightness(0.5, kPlainMonitor);
    // The fallback is reported under the display's stable identifier, and dimming goes on through
    // an overlay instead.
    EXPECT_THAT(reported, ElementsAre(kPlainMonitor));
    EXPECT_EQ(harness.appKit.overlays->visible().size(), 1u);

    harness.backend->setOnDimmingFallback(nullptr);
    // Setting the callback to nullptr clears the shade controller's onFallback, so the next
    // fallback at 0.4 reports nothing.
    EXPECT_FALSE(harness.backend->shades().onFallback);
    harness.backend->setSoftwareBrightness(0.4, kPlainMonitor);
    EXPECT_EQ(reported.size(), 1u);
}

}  // namespace
}  // namespace lumenta
