#include "LumentaApp/QtPlatform/SimulatedStatusItem.h"
#include "LumentaApp/Shell/AppCommands.h"
#include "LumentaApp/Shell/AppDelegate.h"
#include "LumentaApp/Shell/AppWindows.h"
#include "LumentaApp/Shell/DockPresence.h"
#include "LumentaApp/Shell/MainScene.h"
#include "LumentaApp/Shell/StatusItemController.h"
#include "LumentaApp/State/AppUpdater.h"
#include "tests/app/support/FakeUpdateService.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

using Policy = ActivationPolicy::Policy;
using test::StoreHarness;

// The shell over a store on the hand-driven queue, with stand-in views.
struct ShellRig {
    // simulated is given to the harness before start(). withFeed decides whether the updater gets
    // a feed address, and every environment lookup finds nothing.
    explicit ShellRig(bool simulated = false, bool withFeed = false) {
        harness.simulated = simulated;
        store = &harness.start();
        AppUpdater::Setup setup;
        // The fake service shares the updates record, so tests read started and userChecks through
        // the rig after the updater has taken ownership of the service.
        setup.makeService = [this](const QString&) { return std::make_unique<test::FakeUpdateService>(updates); };
        setup.bundleFeedAddress = withFeed ? QStringLiteral("file:///tmp/feed.xml") : QString();
        setup.environment = [](const char*) { return std::optional<QString>(); };
        updater = std::make_unique<AppUpdater>(harness.queue, setup);
        delegate = std::make_unique<AppDelegate>(
            *store, *updater, harness.queue,
            AppDelegate::Views{.makeMainContent = [](AppStore&, AppUpdater&) { return new QWidget; },
                               .makePanelContent = [](AppStore&, AppUpdater&, std::function<void()>) {
                                   // A fixed 300×200 size gives the panel content a definite size.
                                   auto* content = new QWidget;
                                   content->setFixedSize(300, 200);
                                   return content;
                               },
                               .makeStatusItem = [] { return std::make_unique<SimulatedStatusItem>(); }});
    }
    // Resets the delegate, then processes events while the harness and updater still exist, so
    // anything posted during its teardown runs against live objects.
    ~ShellRig() {
        delegate.reset();
        QApplication::processEvents();
    }

    MainScene& launchWithMainWindow() {
        // The window is shown before launching, so the launch sees a visible main window.
        MainScene& window = delegate->mainWindow();
        window.show();
        delegate->applicationDidFinishLaunching();
        settle();
        return window;
    }
    void settle() {
        // Qt events run first, then the harness queue until idle, so work that event handlers post
        // to the queue also runs.
        QApplication::processEvents();
        harness.queue.runUntilIdle();
    }
    QAction* command(const QString& title) {
        // Matches the exact title, including any ellipsis character, across every menu; returns
        // nullptr when no action matches.
        for (QMenu* menu : delegate->mainWindow().menuBar()->findChildren<QMenu*>()) {
            for (QAction* action : menu->actions()) {
                if (action->text() == title) return action;
            }
        }
        return nullptr;
    }
    Policy policy() { return delegate->activationPolicy().policy(); }

    StoreHarness harness;
    AppStore* store = nullptr;
    std::shared_ptr<test::FakeUpdateService::Record> updates = std::make_shared<test::FakeUpdateService::Record>();
    std::unique_ptr<AppUpdater> updater;
    std::unique_ptr<AppDelegate> delegate;
};

TEST(AppDelegate, LaunchStartsTheUpdaterThenShowsTheStatusItem) {
    ShellRig rig(false, true);
    EXPECT_EQ(rig.delegate->statusItem(), nullptr);
    EXPECT_FALSE(rig.updates->started);
    rig.delegate->applicationDidFinishLaunching();
    EXPECT_TRUE(rig.updates->started);
    ASSERT_NE(rig.delegate->statusItem(), nullptr);
    EXPECT_EQ(rig.delegate->statusItem()->item().accessibleName(), "Lumenta");
    EXPECT_FALSE(rig.delegate->statusItem()->isOpen());
    // False, so closing the last window does not quit and the app carries on from its status item.
    EXPECT_FALSE(rig.delegate->applicationShouldTerminateAfterLastWindowClosed());

    StatusItemController* first = rig.delegate->statusItem();
    // A second launch call must keep the same status item.
    rig.delegate->applicationDidFinishLaunching();
    EXPECT_EQ(rig.delegate->statusItem(), first) << "launching runs once";
}

TEST(AppDelegate, TheMainWindowIsTheSceneOfTheDesign) {
    ShellRig rig;
    MainScene& window = rig.delegate->mainWindow();
    EXPECT_EQ(window.objectName(), "main");
    EXPECT_EQ(window.windowTitle(), "Lumenta");
    EXPECT_EQ(window.size(), QSize(1040, 760));
    EXPECT_EQ(window.centralWidget()->minimumSize(), QSize(860, 600));
    EXPECT_EQ(&rig.delegate->mainWindow(), &window) << "one window";
    EXPECT_EQ(AppWindows::mainWindow(), &window);
}

TEST(AppDelegate, MenuCommandsHaveTheirShortcutsAndAskTheStore) {
    ShellRig rig;
    rig.launchWithMainWindow();
    const struct {
        QString title;
        QKeySequence shortcut;
    } cases[] = {
        {"Settings…", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"Refresh Displays", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"Increase Software Brightness", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Equal)},
        {"Decrease Software Brightness", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Minus)},
        {"Reset Dimming", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_0)},
        {"Turn On All Displays", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R)},
    };
    for (const auto& c : cases) {
        QAction* action = rig.command(c.title);
        ASSERT_NE(action, nullptr) << c.title.toStdString();
        EXPECT_EQ(action->shortcut(), c.shortcut) << c.title.toStdString();
        EXPECT_TRUE(action->isEnabled()) << c.title.toStdString();
    }

    // The brightness commands act on the selected display.
    rig.store->setSelection(SidebarItem::display("ext"));
    // The expected values imply steps of 0.05: one decrease gives 0.95, another decrease then an
    // increase returns to 0.95, and Reset Dimming restores 1.0.
    const auto level = [&] { return test::find(rig.store->displays(), "ext").softwareBrightness; };
    rig.command("Decrease Software Brightness")->trigger();
    EXPECT_NEAR(level(), 0.95, 1e-9);
    rig.command("Decrease Software Brightness")->trigger();
    rig.command("Increase Software Brightness")->trigger();
    EXPECT_NEAR(level(), 0.95, 1e-9);
    rig.command("Reset Dimming")->trigger();
    EXPECT_DOUBLE_EQ(level(), 1.0);
    // The log is cleared, so any entry after Refresh Displays must come from that command.
    rig.harness.backend->clearLog();
    rig.command("Refresh Displays")->trigger();
    EXPECT_FALSE(rig.harness.backend->log().empty()) << "the displays were asked for again";
}

TEST(AppDelegate, CheckForUpdatesOnlyWithAnUpdateService) {
    const struct {
        bool simulated;
        bool withFeed;
        bool shown;
    } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        ShellRig rig(c.simulated, c.withFeed);
        rig.launchWithMainWindow();
        QAction* action = rig.command("Check for Updates…");
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->isVisible(), c.shown) << "simulated " << c.simulated << " feed " << c.withFeed;
        if (!c.shown) continue;
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_EQ(rig.updates->userChecks, 1);
    }
}

TEST(AppDelegate, ClosingTheMainWindowLeavesTheDockUnlessKeptThere) {
    for (const bool keep : {false, true}) {
        ShellRig rig;
        MainScene& window = rig.launchWithMainWindow();
        // The policy is forced to regular so that the change after closing can be observed.
        rig.delegate->activationPolicy().setPolicy(Policy::regular);
        if (keep) rig.store->defaults().setValue("showInDockAlways", true);

        window.close();
        // Straight after close() the policy is unchanged; only settle() applies the change.
        EXPECT_EQ(rig.policy(), Policy::regular) << "changed on a later turn";
        rig.settle();
        EXPECT_EQ(rig.policy(), keep ? Policy::regular : Policy::accessory) << "keep " << keep;
        EXPECT_NE(rig.delegate->statusItem(), nullptr) << "the app goes on in the menu bar";

        // Reopening shows the same window and makes the policy regular again.
        AppWindows::openMain();
        rig.settle();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(rig.policy(), Policy::regular);
    }
}

TEST(AppDelegate, KeptInTheDockTheClosedWindowStaysInTheTaskBarMinimised) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        ShellRig rig;
        MainScene& window = rig.launchWithMainWindow();
        // Kept in the dock, a closed window stays visible but minimised; otherwise it is hidden.
        DockPresence::setAlways(keep);
        window.close();
        rig.settle();
        EXPECT_EQ(window.isVisible(), keep);
        EXPECT_EQ(window.isMinimized(), keep);
        AppWindows::openMain();
        rig.settle();
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isMinimized());
    }
}

TEST(AppDelegate, BecomingKeyMakesTheAppRegularOtherWindowsChangeNothing) {
    ShellRig rig;
    MainScene& window = rig.launchWithMainWindow();
    rig.delegate->activationPolicy().setPolicy(Policy::accessory);

    // Activating a window with another object name, or opening and closing the status item, must
    // leave the policy at accessory; only activating the main window makes it regular.
    QWidget other;
    other.setObjectName("pictureInPicture");
    other.show();
    other.activateWindow();
    rig.settle();
    other.close();
    rig.settle();
    rig.delegate->statusItem()->open();
    rig.settle();
    rig.delegate->statusItem()->close();
    rig.settle();
    EXPECT_EQ(rig.policy(), Policy::accessory);

    window.activateWindow();
    rig.settle();
    ASSERT_TRUE(window.isActiveWindow());
    EXPECT_EQ(rig.policy(), Policy::regular);
}

TEST(AppDelegate, SettingsAfterTheWindowWasClosedReopensItOnTheSettingsPage) {
    ShellRig rig;
    MainScene& window = rig.launchWithMainWindow();
    window.close();
    rig.settle();
    // With the dock setting off, closing the main window leaves the policy at accessory.
    ASSERT_EQ(rig.policy(), Policy::accessory);

    rig.command("Settings…")->trigger();
    rig.settle();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(rig.store->selection(), SidebarItem::page(AppPage::settings));
    EXPECT_EQ(rig.policy(), Policy::regular);
}

TEST(AppDelegate, KeepInDockFollowsTheMainWindow) {
    ShellRig rig;
    MainScene& window = rig.launchWithMainWindow();
    DockPresence::setAlways(false);
    EXPECT_EQ(rig.policy(), Policy::regular) << "the main window is visible";
    EXPECT_EQ(rig.store->defaults().boolean("showInDockAlways"), false);

    window.close();
    rig.settle();
    EXPECT_EQ(rig.policy(), Policy::accessory);
    DockPresence::setAlways(true);
    // With the window closed, setAlways changes the policy at once, without settle().
    EXPECT_EQ(rig.policy(), Policy::regular);
    EXPECT_TRUE(DockPresence::always());
    DockPresence::setAlways(false);
    EXPECT_EQ(rig.policy(), Policy::accessory);
}

TEST(AppDelegate, TerminatingShutsTheStoreDownOnce) {
    ShellRig rig;
    rig.launchWithMainWindow();
    // Lowering brightness first gives termination something to reset.
    rig.command("Decrease Software Brightness")->trigger();
    rig.harness.backend->clearLog();
    rig.delegate->applicationWillTerminate();
    // Calling terminate twice must reset brightness only once, so the log counts the reset exactly
    // once.
    rig.delegate->applicationWillTerminate();
    EXPECT_TRUE(rig.delegate->isTerminating());
    const auto log = rig.harness.backend->log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "reset brightness"), 1);
}

}  // namespace
}  // namespace lumenta
