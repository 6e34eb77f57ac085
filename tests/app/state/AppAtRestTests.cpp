#include "DisplayCore/Demo/DemoBackend.h"
#include "LumentaApp/MainWindow/MainView.h"
#include "LumentaApp/Shell/LumentaApp.h"
#include "LumentaApp/Shell/MainScene.h"
#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/State/AppUpdater.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/app/support/WidgetEventCounter.h"

#include <QCoreApplication>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumenta {
namespace {

// The real main window and status panel over the demo displays, shown offscreen,
// with the store's one-second tick on the hand-driven queue.
class AppAtRest : public ::testing::Test {
protected:
    AppAtRest() {
        harness.simulated = true;
        harness.backendInUse = std::make_shared<DemoBackend>();
        harness.start();
        updater = std::make_unique<AppUpdater>(harness.queue, AppUpdater::Setup{});
        const AppDelegate::Views views = LumentaApp::views();
        window = std::make_unique<MainScene>([&] { return views.makeMainContent(store(), *updater); });
        window->show();
        panel.reset(views.makePanelContent(store(), *updater, [] {}));
        panel->resize(panel->sizeHint());
        panel->show();
        settle();
    }

    ~AppAtRest() override {
        panel.reset();
        window.reset();
        // The app's page factories and dock hook are process-wide; later tests get the plain ones.
        MainView::setDisplayPageFactory({});
        MainView::setArrangementPageFactory({});
        MainView::setDockPresenceHook({});
    }

    AppStore& store() { return *harness.store; }

    // Delivers every posted layout request and paint, until a pass adds none
    // (a page just shown may take several passes).
    static void settle() {
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
        test::WidgetEventCounter().settle();
    }

    // Lets `ticks` seconds pass (the store's timer runs while a change is
    // pending), each followed by the event loop's turn, and counts what
    // reached the widgets.
    void tick(int ticks) {
        counter.reset();
        for (int i = 0; i < ticks; ++i) {
            harness.advance(1);
            settle();
        }
    }

    // The widgets that show the pending change's seconds in both windows:
    // the card's subtitle, the bar's message and the captions of the rows of
    // displays that turn back on.
    std::vector<QWidget*> secondsWidgets() const {
        std::vector<QWidget*> found;
        for (QWidget* root : {static_cast<QWidget*>(window.get()), panel.get()}) {
            for (QWidget* widget : root->findChildren<QWidget*>()) {
                const QString name = widget->objectName();
                const bool counts = name == QStringLiteral("rowCaption") &&
                                    widget->accessibleName().contains(QStringLiteral("turns back on"));
                if (counts || name == QStringLiteral("pendingSubtitle") ||
                    name == QStringLiteral("confirmationMessage"))
                    found.push_back(widget);
            }
        }
        return found;
    }

    test::StoreHarness harness;
    std::unique_ptr<AppUpdater> updater;
    std::unique_ptr<MainScene> window;
    std::unique_ptr<QWidget> panel;
    test::WidgetEventCounter counter;
};

TEST_F(AppAtRest, SecondsAtRestRepaintAndRelayOutNothingWhateverTheWindowShows) {
    std::vector<SidebarItem> shown;
    for (const Display& display : store().displays()) shown.push_back(SidebarItem::display(display.id));
    for (AppPage page : kAllAppPages) shown.push_back(SidebarItem::page(page));
    ASSERT_GT(shown.size(), kAllAppPages.size());
    for (const SidebarItem& item : shown) {
        SCOPED_TRACE(item.isPage() ? "page " + std::to_string(static_cast<int>(item.pageValue())) : item.displayID());
        store().setSelection(item);
        settle();
        // A page just shown may still finish its own first layout late on a
        // loaded machine; the seconds after that are the ones at rest.
        tick(1);
        tick(3);
        EXPECT_EQ(counter.paints(), 0) << counter.reached().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(counter.layoutRequests(), 0) << counter.reached().join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(AppAtRest, AChangeThatEndsLeavesTheTicksQuietAgain) {
    const Display display = store().displays().front();
    store().setSelection(SidebarItem::display(display.id));
    store().changeMode(test::otherMode(display), display);
    ASSERT_TRUE(store().hasPendingChange());
    settle();
    tick(2);
    EXPECT_GT(counter.paints(), 0) << "the countdown shows its seconds";
    store().confirm();
    settle();
    tick(3);
    EXPECT_EQ(counter.paints(), 0) << counter.reached().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(counter.layoutRequests(), 0) << counter.reached().join(QLatin1Char('\n')).toStdString();
}

// A countdown second repaints what shows the seconds (and what lies behind
// them) and asks for no layout: the seconds' texts measure the same.
TEST_F(AppAtRest, ACountdownTickRepaintsOnlyTheSecondsAndAsksForNoLayout) {
    struct Case {
        const char* name;
        std::function<void(AppStore&, const Display& external)> start;
        qsizetype seconds;  // widgets that count down
    };
    const Case cases[] = {
        {"a new mode", [](AppStore& store, const Display& d) { store.changeMode(test::otherMode(d), d); }, 2},
        {"a display turned off", [](AppStore& store, const Display& d) { store.disconnect(d); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Display external = store().displays().back();
        ASSERT_FALSE(external.isBuiltIn);
        store().setSelection(SidebarItem::display(store().displays().front().id));
        c.start(store(), external);
        ASSERT_TRUE(store().hasPendingChange());
        settle();
        panel->resize(panel->sizeHint());  // as its window follows the card's arrival
        settle();
        const std::vector<QWidget*> seconds = secondsWidgets();
        ASSERT_EQ(static_cast<qsizetype>(seconds.size()), c.seconds);
        // The seconds' widgets and everything under them, as the counter names them.
        QSet<QString> allowed;
        for (QWidget* widget : seconds) {
            for (QWidget* up = widget; up; up = up->parentWidget()) allowed.insert(test::WidgetEventCounter::name(up));
        }
        tick(2);  // 19 and 18 seconds: the number of digits stays
        EXPECT_EQ(counter.layoutRequests(), 0) << counter.reached().join(QLatin1Char('\n')).toStdString();
        for (const QString& line : counter.reached()) {
            if (!line.startsWith(QStringLiteral("paint"))) continue;
            const QString name = line.mid(7, line.lastIndexOf(QStringLiteral(" × ")) - 7);
            EXPECT_TRUE(allowed.contains(name)) << line.toStdString();
        }
        for (QWidget* widget : seconds) {
            const QString name = test::WidgetEventCounter::name(widget);
            EXPECT_TRUE(counter.reached().contains(QStringLiteral("paint  %1 × 2").arg(name))) << name.toStdString();
        }
        store().revert();
        settle();
    }
}

}  // namespace
}  // namespace lumenta
