/*
 * Exercises the store's state outside display changes. It covers timed notices, the selection
 * repair after a refresh, page and sidebar identifiers, the activity log, the Refresh Displays
 * summary, quitting, and the guard that holds back work while a change is being applied. Each test
 * starts a StoreHarness: its clock moves only through advance(), and its main queue is run
 * explicitly with runUntilIdle(), so timers and posted work fire at points the test chooses.
 * Results are read from the store's published values, the scripted backend's call log and the
 * harness's logged messages.
 */
#include "DisplayCore/Model/DisplayError.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumenta {
namespace {

using test::StoreHarness;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using test::otherMode;

// ---- notices ----

TEST(AppStoreNotice, EachNoticeLivesFiveSecondsFromItsLastAssignment) {
    StoreHarness harness;
    AppStore& store = harness.start();
    int changes = 0;
    // Counts every noticeChanged signal, so the test can tell a restarted notice from one
    // published again.
    QObject::connect(&store, &AppStore::noticeChanged, &store, [&] { ++changes; });

    store.setNotice(std::string("First"));
    harness.advance(3);
    // "First" was set at 0 s and "Second" at 3 s. At 5.5 s, the first one's dismissal (due at 5 s)
    // has passed without clearing "Second".
    store.setNotice(std::string("Second"));
    harness.advance(2.5);
    EXPECT_EQ(store.notice(), "Second") << "the first one's dismissal does not clear the second";
    // At 8 s, five seconds have passed since "Second" was set, so it is gone.
    harness.advance(2.5);
    EXPECT_EQ(store.notice(), std::nullopt);

    // The same text set again restarts its period without being published again.
    store.setNotice(std::string("Same"));
    harness.advance(3);
    const int before = changes;
    // Set again 3 s after the first setting. The text is equal, so no signal is sent, but the five
    // seconds start over: the notice is still shown at 6 s and gone at 8 s, measured from the
    // first setting.
    store.setNotice(std::string("Same"));
    EXPECT_EQ(changes, before);
    harness.advance(3);
    EXPECT_EQ(store.notice(), "Same");
    harness.advance(2);
    EXPECT_EQ(store.notice(), std::nullopt);

    // Clearing stops the pending dismissal; a later notice is not cut short by it.
    store.setNotice(std::string("Closed"));
    harness.advance(1);
    store.setNotice(std::nullopt);
    harness.advance(2);
    // Set again 3 s after the first "Closed". At 7 s the notice is still there, though the cleared
    // one would have been dismissed at 5 s.
    store.setNotice(std::string("Closed"));
    harness.advance(4);
    EXPECT_EQ(store.notice(), "Closed");
}

// ---- selection ----

TEST(AppStoreSelection, RefreshRepairsTheSelection) {
    const Display main = StoreHarness::builtInDisplay();
    const Display ext = StoreHarness::external("ext");
    Display off = StoreHarness::external("off");
    off.isEnabled = false;
    Display notMain = StoreHarness::external("first");
    notMain.isMain = false;
    // Each case gives the list the refresh discovers, the selection before the refresh and the
    // selection expected after it. A page and any listed display are kept, even one that is off. A
    // display missing from the list becomes the main display, or the first display when none is
    // main. With no displays at all, a display selection becomes the presets page.
    const struct {
        const char* name;
        std::vector<Display> displays;
        std::optional<SidebarItem> before;
        std::optional<SidebarItem> after;
    } cases[] = {
        {"no displays", {}, std::nullopt, SidebarItem::page(AppPage::presets)},
        {"no displays, a display selected", {}, SidebarItem::display("ext"), SidebarItem::page(AppPage::presets)},
        {"a page stays", {main, ext}, SidebarItem::page(AppPage::groups), SidebarItem::page(AppPage::groups)},
        {"a page stays without displays", {}, SidebarItem::page(AppPage::tools), SidebarItem::page(AppPage::tools)},
        {"a present display stays", {main, ext}, SidebarItem::display("ext"), SidebarItem::display("ext")},
        {"an off display stays", {main, off}, SidebarItem::display("off"), SidebarItem::display("off")},
        {"a gone display becomes the main one", {ext, main}, SidebarItem::display("gone"), SidebarItem::display("built-in")},
        {"nothing selected becomes the main one", {ext, main}, std::nullopt, SidebarItem::display("built-in")},
        {"without a main display the first one", {notMain, ext}, SidebarItem::display("gone"), SidebarItem::display("first")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with only the main display, so start-up has already made its own
        // selection. The new list is seen only at the refresh below.
        StoreHarness harness({main});
        AppStore& store = harness.start();
        harness.backend->displays = c.displays;
        store.setSelection(c.before);
        store.refresh();
        EXPECT_EQ(store.selection(), c.after);
    }
}

TEST(AppStoreSelection, AFailedDiscoveryKeepsTheListAndTheSelection) {
    StoreHarness harness;
    AppStore& store = harness.start();
    // "gone" is not among the displays, so a successful refresh would repair this selection. The
    // failed discovery must leave both the two displays and this selection as they were.
    store.setSelection(SidebarItem::display("gone"));
    harness.backend->failDiscover(DisplayError::backend("Discovery failed."));
    store.refresh();
    EXPECT_EQ(store.displays().size(), 2u);
    EXPECT_EQ(store.selection(), SidebarItem::display("gone"));
    EXPECT_EQ(store.errorMessage(), "Discovery failed.");
    EXPECT_EQ(harness.messages().front(), "Discovery failed.");
}

TEST(AppStoreNavigation, PagesAndSidebarItems) {
    std::vector<std::string> titles;
    for (const AppPage page : kAllAppPages) {
        titles.emplace_back(rawValue(page));
        // The raw value of each page is its sidebar title, and it maps back to the same page.
        EXPECT_EQ(appPageFromRawValue(rawValue(page)), page);
    }
    EXPECT_THAT(titles, ElementsAre("Arrangement", "Presets", "Groups", "Virtual Displays", "File Tools",
                                    "Diagnostics", "Settings"));
    // Lookup by raw value is exact. A lowercase "settings" or a short "virtual" finds no page.
    EXPECT_EQ(appPageFromRawValue("virtual"), std::nullopt);
    EXPECT_EQ(appPageFromRawValue("settings"), std::nullopt);
    // A display whose name equals a page title is still a different sidebar item from that page.
    EXPECT_NE(SidebarItem::display("Presets"), SidebarItem::page(AppPage::presets));
    EXPECT_EQ(SidebarItem::display("a"), SidebarItem::display("a"));
    EXPECT_EQ(std::hash<SidebarItem>{}(SidebarItem::page(AppPage::tools)),
              std::hash<SidebarItem>{}(SidebarItem::page(AppPage::tools)));
}

// ---- activity log and Refresh Displays ----

TEST(AppStoreLog, KeepsTheNewestHundredNewestFirst) {
    StoreHarness harness;
    AppStore& store = harness.start();
    for (int n = 1; n <= 101; ++n) store.log("line " + std::to_string(n));
    ASSERT_EQ(store.events().size(), 100u);
    EXPECT_EQ(test::messageOf(store.events().front()), "line 101");
    EXPECT_EQ(test::messageOf(store.events().back()), "line 2");
    // A time stamp with seconds, then two spaces.
    EXPECT_THAT(store.events().front(), ::testing::MatchesRegex(".*[0-9]:[0-9][0-9]:[0-9][0-9].*  line 101"));
}

TEST(AppStoreLog, RefreshDisplaysSummarisesUnlessAnErrorShows) {
    Display off = StoreHarness::external("off");
    off.isEnabled = false;
    // The summary counts displays that are on and names the ones that are off separately. With
    // three displays and one off, it reads "Found 2 displays, 1 off."
    const struct {
        std::vector<Display> displays;
        const char* notice;
    } cases[] = {
        {{StoreHarness::builtInDisplay()}, "Found 1 display."},
        {{StoreHarness::builtInDisplay(), StoreHarness::external("ext")}, "Found 2 displays."},
        {{StoreHarness::builtInDisplay(), StoreHarness::external("ext"), off}, "Found 2 displays, 1 off."},
    };
    for (const auto& c : cases) {
        // Starting with a single display means each summary comes only from the list set for this
        // case.
        StoreHarness harness({StoreHarness::builtInDisplay()});
        AppStore& store = harness.start();
        harness.backend->displays = c.displays;
        store.refreshDisplays();
        EXPECT_EQ(store.notice(), c.notice);
        EXPECT_THAT(harness.messages(), IsEmpty());
    }
    // An earlier error the user has not read stays, with no summary over it.
    StoreHarness harness;
    AppStore& store = harness.start();
    // An error the user has not closed blocks the summary, so the refresh sets no notice over it.
    store.setErrorMessage(std::string("Earlier failure."));
    store.refreshDisplays();
    EXPECT_EQ(store.errorMessage(), "Earlier failure.");
    EXPECT_EQ(store.notice(), std::nullopt);
    // Once it is closed, the refresh summarises again.
    store.setErrorMessage(std::nullopt);
    store.refreshDisplays();
    EXPECT_EQ(store.notice(), "Found 2 displays.");
    // A refresh that fails shows its own failure and no summary.
    store.setNotice(std::nullopt);
    harness.backend->failDiscover(DisplayError::backend("Discovery failed."));
    store.refreshDisplays();
    EXPECT_EQ(store.errorMessage(), "Discovery failed.");
    EXPECT_EQ(store.notice(), std::nullopt);
}

// ---- quit ----

TEST(AppStoreShutdown, RestoresThenResetsDimmingOnceAndSaysAFailedRestoreOnlyOnStandardError) {
    for (const bool restoreFails : {false, true}) {
        SCOPED_TRACE(restoreFails);
        StoreHarness harness;
        AppStore& store = harness.start();
        const Display ext = test::find(store.displays(), "ext");
        // Previewing a mode on "ext" leaves a change pending, so quitting has something to
        // restore.
        store.changeMode(otherMode(ext), ext);
        harness.backend->clearLog();
        if (restoreFails) harness.backend->failApply(DisplayError::backend("Restore failed."));
        const auto linesBefore = store.events().size();
        // The error is cleared first, to show that a failed restore at quit sets no error message
        // and goes only to standard error.
        store.setErrorMessage(std::nullopt);

        ::testing::internal::CaptureStderr();
        store.shutdown();
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, restoreFails ? "Lumenta: The display settings could not be restored at quit: Restore failed.\n"
                                     : "");
        const auto log = harness.backend->log();
        ASSERT_FALSE(log.empty());
        // Quitting ends with the brightness reset, after an apply that restores the pending
        // change.
        EXPECT_EQ(log.back(), "reset brightness");
        EXPECT_NE(std::find_if(log.begin(), log.end(), [](const std::string& c) { return c.starts_with("apply"); }),
                  log.end());
        EXPECT_EQ(store.errorMessage(), std::nullopt);
        EXPECT_EQ(store.events().size(), linesBefore) << "nothing is logged at quit";

        harness.backend->clearLog();
        // A second shutdown must make no backend calls. Advancing 30 s afterwards shows that the
        // pending change's timer no longer fires.
        store.shutdown();
        EXPECT_THAT(harness.backend->log(), IsEmpty()) << "runs once";
        harness.advance(30);
        EXPECT_THAT(harness.backend->log(), IsEmpty()) << "the timer is gone";
    }
}

TEST(AppStoreShutdown, WorkQueuedForAStoreThatIsGoneDoesNothing) {
    StoreHarness harness;
    AppStore& store = harness.start();
    // Before the store is released, several kinds of work are set going: a notice's dismissal, a
    // refresh that sees software brightness on the second display, sleep, wake and screen-change
    // notifications, and pip().onClose().
    store.setNotice(std::string("Pending dismissal"));
    harness.backend->displays[1].softwareBrightness = 0.5;
    store.refresh();
    harness.events->notifyWillSleep();
    harness.events->notifyDidWake();
    harness.events->notifyScreenParametersChanged();
    store.pip().onClose();
    // Once the store is released, a further wake notification and ten seconds on the clock must
    // not reach the backend.
    harness.store.reset();
    harness.backend->clearLog();
    harness.events->notifyDidWake();
    harness.advance(10);
    EXPECT_THAT(harness.backend->log(), IsEmpty());
}

// ---- the busy guard ----

// A backend whose apply lets the main loop run: the tick, a screen change and a
// command all arrive in the middle of the change.
TEST(AppStoreBusyGuard, WorkArrivingDuringAChangeWaitsAndCommandsAreRefused) {
    StoreHarness harness;
    AppStore& store = harness.start();
    const Display ext = test::find(store.displays(), "ext");
    const DisplayMode chosen = otherMode(ext);

    // -1 means the hook never ran.
    int discoveriesDuringApply = -1;
    std::optional<int64_t> secondsDuringApply;
    bool inside = false;
    harness.backend->duringApply = [&] {
        // The flag keeps the hook from running inside itself if apply is called again while it
        // runs.
        if (inside) return;
        inside = true;
        const size_t before = harness.backend->calls.size();
        harness.events->notifyScreenParametersChanged();
        // Advancing 1.5 s lets the countdown's tick fall inside the change. The three commands
        // that follow are each refused with kBusyMessage.
        harness.advance(1.5);
        store.confirm();
        store.revert();
        store.keepCurrent();
        // This counts every backend call made inside the change. Zero means the screen change did
        // not start a discovery.
        discoveriesDuringApply = static_cast<int>(harness.backend->calls.size() - before);
        secondsDuringApply = store.pendingSeconds();
        inside = false;
    };
    store.changeMode(chosen, ext);
    harness.backend->duringApply = {};

    EXPECT_EQ(discoveriesDuringApply, 0) << "no refresh ran inside the change";
    EXPECT_EQ(secondsDuringApply, std::nullopt) << "no countdown was published inside the change";
    const auto messages = harness.messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), AppStore::kBusyMessage), 3);
    // Keep was among the refused commands, so the change is still pending and its recovery record
    // stays on disk.
    EXPECT_TRUE(store.hasPendingChange()) << "the refused Keep left the record";
    EXPECT_TRUE(std::filesystem::exists(harness.recoveryPath()));
    EXPECT_EQ(messages.front(), "Previewing " + chosen.title() + " on Display ext.");

    // The put-off work runs once the change is over.
    harness.backend->clearLog();
    // Running the queue afterwards carries out the discovery that was put off. The countdown is
    // then published as 19.
    harness.queue.runUntilIdle();
    EXPECT_THAT(harness.backend->log(), ::testing::Contains("discover"));
    EXPECT_EQ(store.pendingSeconds(), 19);
}

TEST(AppStoreBusyGuard, AFailingChangeWithWorkArrivingMidwayIsStillRestored) {
    StoreHarness harness;
    AppStore& store = harness.start();
    const Display ext = test::find(store.displays(), "ext");
    const DisplayMode before = *ext.currentMode;
    // The scripted backend's apply is set to fail with this error, so the change is undone.
    harness.backend->failApply(DisplayError::backend("The change failed."), 1, 1);
    bool inside = false;
    harness.backend->duringApply = [&] {
        if (inside) return;
        inside = true;
        harness.advance(1);
        harness.events->notifyScreenParametersChanged();
        // Confirm arrives while the failing change is still being applied, and is refused.
        store.confirm();
        inside = false;
    };
    store.changeMode(otherMode(ext), ext);
    harness.backend->duringApply = {};
    harness.queue.runUntilIdle();

    // Despite the work that arrived midway, the failed change was rolled back: nothing is pending,
    // "ext" has its earlier mode, the recovery record is removed, and the error shown is the
    // change's own failure.
    EXPECT_FALSE(store.hasPendingChange());
    EXPECT_EQ(test::find(store.displays(), "ext").currentMode, before);
    EXPECT_FALSE(std::filesystem::exists(harness.recoveryPath()));
    EXPECT_EQ(store.errorMessage(), "The change failed.");
}

}  // namespace
}  // namespace lumenta
