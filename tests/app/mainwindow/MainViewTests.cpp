#include "LumentaApp/MainWindow/ConfirmationBar.h"
#include "LumentaApp/MainWindow/MainView.h"
#include "LumentaApp/MainWindow/MessageBar.h"
#include "LumentaApp/MainWindow/Sidebar.h"
#include "LumentaApp/MainWindow/SidebarDisplayRow.h"
#include "LumentaApp/State/AppUpdater.h"
#include "tests/app/support/FakeUpdateService.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

struct Window {
    explicit Window(std::vector<Display> displays = {test::StoreHarness::builtInDisplay(),
                                                     test::StoreHarness::external("ext")}) : harness(std::move(displays)) {
        harness.start();
        AppUpdater::Setup setup;
        setup.bundleVersion = QStringLiteral("1.4");
        updater = std::make_unique<AppUpdater>(harness.queue, std::move(setup));
        view = std::make_unique<MainView>(*harness.store, *updater);
        view->resize(1040, 760);
        view->show();
    }
    AppStore& store() { return *harness.store; }
    template <class T>
    T* find(const QString& name) const { return view->findChild<T*>(name); }

    test::StoreHarness harness;
    std::unique_ptr<AppUpdater> updater;
    std::unique_ptr<MainView> view;
};

TEST(MainViewSidebar, CaptionFollowsTheFirstRuleThatApplies) {
    struct Case {
        const char* name;
        std::function<void(Display&)> edit;
        const char* expected;
    };
    const Case cases[] = {
        {"full brightness", [](Display&) {}, "1920 × 1080"},
        {"0.995 shows no percentage", [](Display& d) { d.softwareBrightness = 0.995; }, "1920 × 1080"},
        {"0.994 rounds to 99", [](Display& d) { d.softwareBrightness = 0.994; }, "1920 × 1080 · 99%"},
        {"0.125 rounds half away to 13", [](Display& d) { d.softwareBrightness = 0.125; }, "1920 × 1080 · 13%"},
        {"main", [](Display& d) { d.isMain = true; }, "1920 × 1080 · Main"},
        {"no mode keeps the rest",
         [](Display& d) {
             d.currentMode.reset();
             d.softwareBrightness = 0.6;
             d.isMain = true;
         },
         "Unknown mode · 60% · Main"},
        {"mirroring", [](Display& d) { d.mirrorSourceID = "a"; }, "Mirrored"},
        {"off wins over mirroring",
         [](Display& d) {
             d.isEnabled = false;
             d.mirrorSourceID = "a";
         },
         "Off"},
    };
    for (const auto& c : cases) {
        Display display = test::display("x");
        display.currentMode = test::mode(1920, 1080);
        display.isMain = false;
        c.edit(display);
        EXPECT_EQ(Sidebar::caption(display), QString::fromUtf8(c.expected)) << c.name;
    }
}

TEST(MainViewSidebar, NoDisplaysShowsTheEmptyRowTheEmptyStateAndTheAppTitle) {
    Window window(std::vector<Display>{});
    window.store().setSelection(std::nullopt);
    EXPECT_NE(window.find<QWidget>("noDisplays"), nullptr);
    EXPECT_EQ(window.view->sidebar()->itemFor(SidebarItem::page(AppPage::arrangement)), nullptr);
    EXPECT_EQ(window.view->detail()->objectName(), "emptyState");
    EXPECT_EQ(window.view->title(), "Lumenta");
}

TEST(MainViewSidebar, AnOffDisplayIsDimmedWithTurnOnAndNoArrangementRow) {
    Window window;
    window.store().disconnect(window.store().displays().back());
    window.store().confirm();
    ASSERT_EQ(window.store().displays().size(), 2u);
    ASSERT_FALSE(window.store().displays().back().isEnabled);
    auto* row = window.view->sidebar()->displayRow("ext");
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->turnOnButton()->isHidden());
    EXPECT_EQ(row->turnOnButton()->objectName(), "turnOn:ext");
    EXPECT_TRUE(window.view->sidebar()->displayRow("built-in")->turnOnButton()->isHidden());
    EXPECT_EQ(window.view->sidebar()->itemFor(SidebarItem::page(AppPage::arrangement)), nullptr);
    QMenu* menu = window.view->sidebar()->contextMenuFor("ext");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text(), "Turn On");
}

TEST(MainViewSidebar, SelectionFollowsTheStoreBothWaysWithoutEcho) {
    Window window;
    QSignalSpy changes(&window.store(), &AppStore::selectionChanged);
    window.store().setSelection(SidebarItem::page(AppPage::presets));
    EXPECT_EQ(changes.count(), 1);  // selecting the row sent nothing back
    auto* sidebar = window.view->sidebar();
    EXPECT_EQ(sidebar->currentItem(), sidebar->itemFor(SidebarItem::page(AppPage::presets)));
    EXPECT_EQ(window.view->title(), "Presets");

    sidebar->setCurrentItem(sidebar->itemFor(SidebarItem::display("ext")));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(window.store().selection(), SidebarItem::display("ext"));
    EXPECT_EQ(window.view->title(), QString::fromStdString(window.store().shownName(window.store().displays().back())));
}

TEST(MainViewDetail, AnotherDisplayKeepsThePageAndTellsItTheNewId) {
    Window window;
    window.store().setSelection(SidebarItem::display("ext"));
    QWidget* page = window.view->detail();
    EXPECT_EQ(page->property("displayID").toString(), "ext");
    window.store().setSelection(SidebarItem::display("built-in"));
    EXPECT_EQ(window.view->detail(), page);
    EXPECT_EQ(page->property("displayID").toString(), "built-in");
    window.store().setSelection(SidebarItem::page(AppPage::tools));
    EXPECT_NE(window.view->detail(), page);
}

TEST(MainViewBanners, AnErrorHidesTheNoticeUntilDismissed) {
    Window window;
    auto* bar = window.find<MessageBar>("messageBar");
    window.store().setNotice("Saved.");
    window.store().setErrorMessage("Broken.");
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->text(), "Broken.");
    EXPECT_EQ(bar->icon(), "exclamationmark.triangle.fill");
    QTest::mouseClick(bar->findChild<QWidget*>("dismissMessage"), Qt::LeftButton);
    EXPECT_EQ(window.store().errorMessage(), std::nullopt);
    EXPECT_EQ(bar->text(), "Saved.");
    EXPECT_EQ(bar->icon(), "checkmark.circle.fill");
    QTest::mouseClick(bar->findChild<QWidget*>("dismissMessage"), Qt::LeftButton);
    EXPECT_FALSE(bar->isVisible());
}

TEST(MainViewBanners, ConfirmationBarLabelsAndKeysPerState) {
    Window window;
    auto* bar = window.find<ConfirmationBar>("confirmationBar");
    EXPECT_FALSE(bar->isVisible());
    bar->setSeconds(12);
    EXPECT_EQ(window.find<QLabel>("confirmationMessage")->text(),
              QString::fromUtf8("Reverting in 12 s. Kept changes last until Lumenta quits."));
    EXPECT_EQ(window.find<QPushButton>("keep")->text(), "Keep");
    EXPECT_EQ(window.find<QPushButton>("revert")->text(), "Revert");
    bar->setSeconds(0);
    EXPECT_EQ(window.find<QLabel>("confirmationTitle")->text(), QString::fromUtf8("Couldn’t restore the previous settings"));
    EXPECT_EQ(window.find<QPushButton>("keep")->text(), "Keep Current");
    EXPECT_EQ(window.find<QPushButton>("revert")->text(), "Try Again");
    bar->show();
    EXPECT_FALSE(bar->handleEscape());  // no button answers Escape in the failure state
}

TEST(MainViewBanners, ReturnInATextFieldNeverKeepsAPendingChange) {
    Window window;
    const Display ext = window.store().displays().back();
    window.store().disconnect(ext);
    ASSERT_TRUE(window.store().hasPendingChange());
    auto* bar = window.find<ConfirmationBar>("confirmationBar");
    ASSERT_TRUE(bar->isVisible());
    // Every Turn On / Turn Off of the sidebar waits; the toolbar does not.
    EXPECT_FALSE(window.view->sidebar()->displayRow("ext")->turnOnButton()->isEnabled());
    EXPECT_TRUE(window.find<QPushButton>("refreshDisplays")->isEnabled());

    window.store().setSelection(SidebarItem::page(AppPage::presets));
    auto* field = window.find<QLineEdit>("presetName");
    ASSERT_NE(field, nullptr);
    window.view->activateWindow();
    field->setFocus();
    field->setText("Desk");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(window.store().hasPendingChange());

    window.find<QPushButton>("refreshDisplays")->setFocus();
    QTest::keyClick(window.find<QPushButton>("refreshDisplays"), Qt::Key_Return);
    EXPECT_FALSE(window.store().hasPendingChange());
    EXPECT_FALSE(bar->isVisible());
}

TEST(MainViewToolbar, ResetDimmingShowsOnlyWhileADisplayIsDimmed) {
    Window window;
    auto* reset = window.find<QPushButton>("resetDimming");
    EXPECT_TRUE(reset->isHidden());
    window.store().brightness(0.5, {"ext"});
    ASSERT_TRUE(window.store().anyDimmed());
    EXPECT_FALSE(reset->isHidden());
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_TRUE(reset->isHidden());
}

TEST(MainViewTitle, AVanishedDisplayShowsTheEmptyStateAndTheAppTitle) {
    Window window;
    window.store().setSelection(SidebarItem::display("gone"));
    EXPECT_EQ(window.view->title(), "Lumenta");
    EXPECT_EQ(window.view->detail()->objectName(), "emptyState");
}

}  // namespace
}  // namespace lumenta
