/*
 * Tests `UISnapshotter::runIfRequested` from start to end. The `LUMENTA_SNAPSHOTS` variable names
 * the target folder, and `LUMENTA_SNAPSHOTS_QUIT` decides whether the run asks the host to quit.
 * Each test starts a `StoreHarness`, wraps the store in a `SnapshotRig`, and hands
 * `runIfRequested` the rig's host, sometimes altered first. It then advances the hand-driven queue
 * by `kWholeRun` and checks three things: the PNG files left in the folder, the lines sent through
 * `writeLine`, and the open, close and slide calls the rig recorded for the status panel.
 */
#include "LumentaApp/Snapshots/UISnapshotter.h"

#include "DisplayCore/Demo/DemoBackend.h"
#include "tests/app/snapshots/SnapshotRig.h"
#include "tests/app/support/ScopedEnvironment.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumenta::test {
namespace {

// Long enough for any run here to reach its end on the hand-driven queue.
constexpr double kWholeRun = 600;

// The seven page captures every run here expects. Their order also matters: in the windowless test
// the "no window for" lines for pages follow this order.
const std::vector<std::string> kPageFiles{
    "main-page-Arrangement.png", "main-page-Presets.png",     "main-page-Groups.png",   "main-page-Virtual_Displays.png",
    "main-page-File_Tools.png",  "main-page-Diagnostics.png", "main-page-Settings.png",
};

// Takes the set by value and adds the page files, so each expectation lists only what differs from
// run to run.
std::set<std::string> withPages(std::set<std::string> files) {
    files.insert(kPageFiles.begin(), kPageFiles.end());
    return files;
}

// Matches whole lines only, so the trailing newline has to be part of `line`.
bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// With the variable unset, nothing may be posted to the queue; the pending count is compared
// before and after. Even after a whole run's worth of time there are no lines, no panel calls and
// no change of selection to the Settings page, which is the last page in `kPageFiles`.
TEST(SnapshotRun, WithoutTheVariableNothingHappens) {
    ScopedEnvironment snapshots("LUMENTA_SNAPSHOTS", std::nullopt);
    StoreHarness harness;
    AppStore& store = harness.start();
    SnapshotRig rig(store);
    const size_t before = harness.queue.pending();

    UISnapshotter::runIfRequested(store, rig.host());

    EXPECT_EQ(harness.queue.pending(), before);
    harness.advance(kWholeRun);
    EXPECT_TRUE(rig.lines.empty());
    EXPECT_TRUE(rig.calls.empty());
    EXPECT_FALSE(store.selection() == SidebarItem::page(AppPage::settings));
}

// The target is two levels under a fresh folder. The directory check right after `runIfRequested`,
// made while no line has been written yet, shows that the folder is made at once and the captures
// wait for the queue. The QUIT variable is set to an empty value.
TEST(SnapshotRun, DemoRunTakesEveryScene) {
    TempFolder folder;
    const auto target = folder / "deep" / "snapshots";
    ScopedEnvironment snapshots("LUMENTA_SNAPSHOTS", QByteArray::fromStdString(target.string()));
    ScopedEnvironment quit("LUMENTA_SNAPSHOTS_QUIT", QByteArray());
    StoreHarness harness;
    harness.simulated = true;
    harness.backendInUse = std::make_shared<DemoBackend>();
    AppStore& store = harness.start();
    SnapshotRig rig(store);

    UISnapshotter::runIfRequested(store, rig.host());
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_TRUE(rig.lines.empty());
    harness.advance(kWholeRun);

    // Each connected display and each display detail gives a file, along with the menu states, the
    // dimmed menu and the arrangement.
    EXPECT_EQ(SnapshotRig::filesIn(target),
              withPages({"main-display-MacBook_Pro.png", "main-display-Studio_Monitor.png", "menu.png",
                         "menu-disconnect-pending.png", "menu-disconnected.png", "menu-detail-off.png",
                         "main-display-off.png", "menu-detail-demo-built-in.png", "menu-detail-demo-studio.png",
                         "menu-dimmed.png", "main-arranged.png"}));
    // Moves apply at once; the studio monitor (2560 × 1440 points) ends above the built-in panel.
    EXPECT_EQ(rig.lines, (std::vector<std::string>{
                             "panel navigation survived\n",
                             "arrangement: pending after moves false/false, origin 0,-1440\n",
                             "window open: dock\n",
                             "window closed: menu-bar-only, running\n",
                             "window reopened: dock, visible=true\n",
                             "snapshots done\n",
                         }));
    // The panel: menu, pending, off, the off detail, navigation over the
    // connected displays, the detail of every display, dimmed.
    EXPECT_EQ(rig.calls, (std::vector<std::string>{
                             "open -", "close", "open -", "close", "open -", "close", "open demo-studio", "close",
                             "open -", "slide demo-built-in", "slide -", "slide demo-studio", "slide -", "close",
                             "open demo-built-in", "close", "open demo-studio", "close", "open -", "close",
                         }));
    // The QUIT variable counts as set even when its value is empty.
    EXPECT_EQ(rig.quits, 1);
    // Demo state put back: every display on, no dimming, no notice left.
    EXPECT_EQ(store.connectedDisplays().size(), 2u);
    // The assertions on this line and the next check that the run puts the demo state back.
    EXPECT_FALSE(store.anyDimmed());
    EXPECT_FALSE(store.notice().has_value());
    // The rig sized the main window to 1040 × 760, so this frame size shows the run resizes the
    // main window and leaves it at the new size.
    EXPECT_EQ(rig.main.frameGeometry().size(), QSize(1120, 1300));
}

// With `host(false)` there is no `statusItem`, so there are no menu files, no panel calls and no
// navigation line. Captures of the main window still happen.
TEST(SnapshotRun, WithoutAStatusItemNoPanelScene) {
    TempFolder folder;
    ScopedEnvironment snapshots("LUMENTA_SNAPSHOTS", QByteArray::fromStdString(folder.path().string()));
    ScopedEnvironment quit("LUMENTA_SNAPSHOTS_QUIT", std::nullopt);
    StoreHarness harness;
    harness.simulated = true;
    harness.backendInUse = std::make_shared<DemoBackend>();
    AppStore& store = harness.start();
    SnapshotRig rig(store);

    UISnapshotter::runIfRequested(store, rig.host(false));
    harness.advance(kWholeRun);

    EXPECT_EQ(SnapshotRig::filesIn(folder.path()),
              withPages({"main-display-MacBook_Pro.png", "main-display-Studio_Monitor.png", "main-arranged.png"}));
    // Looks for the navigation line anywhere, because the run still writes its other lines here.
    EXPECT_FALSE(contains(rig.lines, "panel navigation survived\n"));
    EXPECT_EQ(rig.lines.back(), "snapshots done\n");
    EXPECT_TRUE(rig.calls.empty());
    // No QUIT variable: the app keeps running.
    EXPECT_EQ(rig.quits, 0);
}

// With an empty display list only the pages and the two panel states that need no display are
// captured. The lines also lack the arrangement line, which needs at least two displays.
TEST(SnapshotRun, WithoutDisplaysThePagesAndTheDimmedPanel) {
    TempFolder folder;
    ScopedEnvironment snapshots("LUMENTA_SNAPSHOTS", QByteArray::fromStdString(folder.path().string()));
    StoreHarness harness(std::vector<Display>{});
    harness.simulated = true;
    AppStore& store = harness.start();
    SnapshotRig rig(store);

    UISnapshotter::runIfRequested(store, rig.host());
    harness.advance(kWholeRun);

    EXPECT_EQ(SnapshotRig::filesIn(folder.path()), withPages({"menu.png", "menu-dimmed.png"}));
    EXPECT_EQ(rig.lines, (std::vector<std::string>{
                             "panel navigation survived\n",
                             "window open: dock\n",
                             "window closed: menu-bar-only, running\n",
                             "window reopened: dock, visible=true\n",
                             "snapshots done\n",
                         }));
}

// "dark" is turned off and the change confirmed before the rig exists. Its main-window page and
// its menu detail are still captured, but the slide calls go only through "built-in".
TEST(SnapshotRun, AnOffDisplayIsCapturedButNeverTheDemoTarget) {
    TempFolder folder;
    ScopedEnvironment snapshots("LUMENTA_SNAPSHOTS", QByteArray::fromStdString(folder.path().string()));
    StoreHarness harness({StoreHarness::builtInDisplay(),
                          with(StoreHarness::external("dark"), [](Display& d) { d.name = "Dark Monitor"; })});
    harness.simulated = true;
    AppStore& store = harness.start();
    store.disconnect(find(store.displays(), "dark"));
    store.confirm();
    // `ASSERT` stops the test early if the disconnect did not leave exactly one connected display.
    ASSERT_EQ(store.connectedDisplays().size(), 1u);
    SnapshotRig rig(store);

    UISnapshotter::runIfRequested(store, rig.host());
    harness.advance(kWholeRun);

    EXPECT_EQ(SnapshotRig::filesIn(folder.path()),
              withPages({"main-display-Built-in_Panel.png", "main-display-Dark_Monitor.png", "menu.png",
                         "menu-detail-built-in.png", "menu-detail-dark.png", "menu-dimmed.png"}));
    // Navigation goes over the connected display only; no arrangement without a second one.
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"open -", "close", "open -", "slide built-in", "slide -", "close",
                                                   "open built-in", "close", "open dark", "close", "open -",
                                                   "close"}));
    // Five lines: navigation, the three window lines and "snapshots done", with no arrangement
    // line.
    EXPECT_EQ(rig.lines.front(), "panel navigation survived\n");
    EXPECT_EQ(rig.lines.size(), 5u);
}

// The target lies under a regular file, so the folder cannot be made. Captures then fail without
// writing anything, yet the status lines still come out in full.
TEST(SnapshotRun, AFolderThatCannotBeMadeStillGivesEveryLine) {
    TempFolder folder;
    writeFileBytes(folder / "plain", "not a folder");
    ScopedEnvironment snapshots("LUMENTA_SNAPSHOTS", QByteArray::fromStdString((folder / "plain" / "x").string()));
    StoreHarness harness;
    AppStore& store = harness.start();
    SnapshotRig rig(store);

    UISnapshotter::runIfRequested(store, rig.host());
    harness.advance(kWholeRun);

    EXPECT_EQ(rig.lines, (std::vector<std::string>{
                             "panel navigation survived\n",
                             "window open: dock\n",
                             "window closed: menu-bar-only, running\n",
                             "window reopened: dock, visible=true\n",
                             "snapshots done\n",
                         }));
    // Only the file the test wrote is left, so no partial folder or file appeared.
    EXPECT_EQ(SnapshotRig::filesIn(folder.path()), std::set<std::string>{"plain"});
}

// The host reports no windows and has no `openMain`, so each capture writes "no window for" and
// its file name. The window lines report dock in every state, and the reopened window is not
// visible.
TEST(SnapshotRun, WithoutWindowsEachCaptureSaysSo) {
    TempFolder folder;
    ScopedEnvironment snapshots("LUMENTA_SNAPSHOTS", QByteArray::fromStdString(folder.path().string()));
    ScopedEnvironment quit("LUMENTA_SNAPSHOTS_QUIT", QByteArray("1"));
    StoreHarness harness;
    AppStore& store = harness.start();
    SnapshotRig rig(store);
    SnapshotHost host = rig.host();
    // Replaced after `host()` built the other controls, so the status item callbacks still record
    // into the rig.
    host.windows = [] { return std::vector<QWidget*>{}; };
    host.openMain = {};

    UISnapshotter::runIfRequested(store, std::move(host));
    harness.advance(kWholeRun);

    std::vector<std::string> expected{"no window for main-display-Built-in_Panel.png\n",
                                      "no window for main-display-Display_ext.png\n"};
    // The page lines come after the two display lines and before the menu lines.
    for (const std::string& page : kPageFiles) expected.push_back("no window for " + page + "\n");
    for (const char* line : {"no window for menu.png\n", "panel navigation survived\n",
                                    "no window for menu-detail-built-in.png\n", "no window for menu-detail-ext.png\n",
                                    "window open: dock\n", "window closed: dock, running\n",
                                    "window reopened: dock, visible=false\n", "snapshots done\n"}) {
        expected.push_back(line);
    }
    EXPECT_EQ(rig.lines, expected);
    EXPECT_TRUE(SnapshotRig::filesIn(folder.path()).empty());
    EXPECT_EQ(rig.quits, 1);
}

// `statusPanel` returns the first visible `FakeStatusPanel` in list order. A visible plain
// `QWidget` does not count, a hidden panel is skipped, and the result is null when no panel is
// both visible and of that class.
TEST(SnapshotRun, TheStatusPanelIsTheFirstVisibleOne) {
    FakeStatusPanel hidden;
    FakeStatusPanel shown;
    QWidget plain;
    plain.show();
    shown.show();
    EXPECT_EQ(UISnapshotter::statusPanel({&hidden, &plain, &shown}), &shown);
    EXPECT_EQ(UISnapshotter::statusPanel({&hidden, &plain}), nullptr);
}

}  // namespace
}  // namespace lumenta::test
