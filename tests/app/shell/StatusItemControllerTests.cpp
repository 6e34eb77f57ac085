#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/QtPlatform/PanelAnchor.h"
#include "LumentaApp/QtPlatform/SimulatedStatusItem.h"
#include "LumentaApp/QtPlatform/TrayStatusItem.h"
#include "LumentaApp/Shell/StatusItemController.h"
#include "LumentaApp/State/AppUpdater.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

using test::StoreHarness;

using test::otherMode;

// Panel content that asks for the size it is told and records the keys it gets.
class ProbeContent final : public QWidget {
public:
    explicit ProbeContent(QSize size) : size_(size) { setFocusPolicy(Qt::StrongFocus); }
    QSize sizeHint() const override { return size_; }
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }

private:
    QSize size_;
};

// A store on the hand-driven queue with a controller over the simulated
// menu-bar item, or over the item given.
struct PanelRig {
    explicit PanelRig(std::unique_ptr<StatusItem> item = nullptr) {
        store = &harness.start();
        if (!item) {
            auto simulated = std::make_unique<SimulatedStatusItem>();
            simulatedItem = simulated.get();
            item = std::move(simulated);
        }
        controller = std::make_unique<StatusItemController>(
            *store, updater, harness.queue, std::move(item), [this](std::function<void()> dismiss) {
                this->dismiss = std::move(dismiss);
                content = new ProbeContent(QSize(300, 400));
                return content;
            });
        harness.queue.runUntilIdle();
    }
    ~PanelRig() {
        controller.reset();
        QApplication::processEvents();
    }

    QRect itemFrame() const { return *simulatedItem->geometry(); }
    QRect panelFrame() { return controller->panel().window().geometry(); }
    // Lets the window system deliver activation, then runs what the queue holds.
    void settle() {
        QApplication::processEvents();
        harness.queue.runUntilIdle();
    }

    StoreHarness harness;
    AppStore* store = nullptr;
    AppUpdater updater{harness.queue, {}};
    SimulatedStatusItem* simulatedItem = nullptr;
    ProbeContent* content = nullptr;
    std::function<void()> dismiss;
    std::unique_ptr<StatusItemController> controller;
};

TEST(StatusItemController, ShowsTheCountdownOnTheItemOnTheTurnAfterItChanges) {
    PanelRig rig;
    StatusItem& item = rig.controller->item();
    EXPECT_EQ(item.accessibleName(), "Lumenta");
    EXPECT_EQ(item.toolTip(), "Lumenta");

    const Display ext = test::find(rig.store->displays(), "ext");
    rig.store->changeMode(otherMode(ext), ext);
    ASSERT_EQ(rig.store->pendingSeconds(), 20);
    EXPECT_EQ(item.title(), "") << "not inside the store's signal";
    rig.harness.queue.runUntilIdle();
    EXPECT_EQ(item.title(), " 20s");

    // 7 seconds left; then the display goes away, so the revert waits for it (0);
    // then it comes back and the recovery finishes (nothing pending).
    const Display unplugged = test::find(rig.harness.backend->displays, "ext");
    const struct {
        std::function<void()> step;
        StatusItemImage image;
        QString title;
        QString toolTip;
    } steps[] = {
        {[&] { rig.harness.advance(13); }, StatusItemImage::pendingClock, " 7s", "Display change reverts in 7 seconds"},
        {[&] {
             std::erase_if(rig.harness.backend->displays, [](const Display& d) { return d.id == "ext"; });
             rig.harness.advance(7);
         },
         StatusItemImage::pendingClock, " !", "Display recovery needs attention"},
        {[&] {
             rig.harness.backend->displays.push_back(unplugged);
             rig.harness.events->notifyScreenParametersChanged();
         },
         StatusItemImage::appIcon, "", "Lumenta"},
    };
    for (const auto& step : steps) {
        step.step();
        rig.harness.queue.runUntilIdle();
        EXPECT_EQ(item.imageKind(), step.image) << step.title.toStdString();
        EXPECT_EQ(item.title(), step.title);
        EXPECT_EQ(item.toolTip(), step.toolTip);
        EXPECT_EQ(item.monospacedDigits(), step.image == StatusItemImage::pendingClock);
    }
}

TEST(StatusItemController, OpensUnderTheItemAndClosesOnASecondPress) {
    PanelRig rig;
    emit rig.controller->item().pressed();
    ASSERT_TRUE(rig.controller->isOpen());
    EXPECT_TRUE(rig.controller->item().isHighlighted());
    const QRect item = rig.itemFrame();
    const QRect panel = rig.panelFrame();
    EXPECT_EQ(panel.y(), item.y() + item.height() + PanelAnchor::kGap);
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
    // The simulated item sits at the right end of the menu bar, so the right margin holds.
    EXPECT_EQ(panel.x() + panel.width(), std::min(visible.x() + visible.width() - PanelAnchor::kSideMargin,
                                                  item.x() + panel.width()));
    EXPECT_EQ(panel.size(), QSize(300, 400));

    emit rig.controller->item().pressed();
    EXPECT_FALSE(rig.controller->isOpen());
    EXPECT_FALSE(rig.controller->item().isHighlighted());
}

TEST(StatusItemController, TwoSizesInOneTurnApplyOnlyTheLastAndKeepTheTopUnderTheItem) {
    PanelRig rig;
    rig.controller->open();
    const int top = rig.panelFrame().y();
    StatusPanel& panel = rig.controller->panel();

    std::vector<QSize> applied;
    auto previous = panel.onResize;
    panel.onResize = [&] {
        applied.push_back(panel.window().size());
        previous();
    };
    panel.contentSizeChanged(QSizeF(300, 519.2));  // rounded up
    panel.contentSizeChanged(QSizeF(300, 520.4));
    EXPECT_EQ(panel.window().size(), QSize(300, 400)) << "nothing before the next turn";
    rig.harness.queue.runUntilIdle();
    EXPECT_EQ(applied, std::vector<QSize>{QSize(300, 521)});
    EXPECT_EQ(rig.panelFrame().y(), top) << "the panel grows downwards";

    // Nothing new for a repeated, empty or invalid size.
    for (const QSizeF size : {QSizeF(300, 521), QSizeF(0, 100), QSizeF(300, -1), QSizeF(qQNaN(), 300)}) {
        panel.contentSizeChanged(size);
    }
    rig.harness.queue.runUntilIdle();
    EXPECT_EQ(applied.size(), 1u);
}

TEST(StatusItemController, MovingTheItemReanchorsTheOpenPanel) {
    PanelRig rig;
    rig.controller->open();
    const QRect before = rig.panelFrame();
    QWidget* itemWindow = rig.simulatedItem->window();
    itemWindow->move(itemWindow->x(), itemWindow->y() + 30);
    emit rig.controller->item().geometryChanged();
    EXPECT_EQ(rig.panelFrame(), before) << "on a later turn";
    rig.harness.queue.runUntilIdle();
    const QRect item = rig.itemFrame();
    EXPECT_EQ(rig.panelFrame().y(), item.y() + item.height() + PanelAnchor::kGap);
}

// A tray reports where its icon is (an XEmbed tray does): the panel goes
// beside the icon, never over it, with the pointer pressed on the icon's lower
// half, and it keeps its edge next to the icon while a pending card grows and
// shrinks it. Frames as a 28-pixel tray shows a 22 × 26 icon at each end.
TEST(StatusItemController, ATrayIconsOwnFrameAnchorsThePanelBesideIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int right = screen.x() + screen.width();
    const int bottom = screen.y() + screen.height();
    const struct {
        const char* name;
        QRect icon;
        bool below;
    } cases[] = {
        {"top bar, right end", QRect(right - 23, screen.y() + 1, 22, 26), true},
        {"bottom bar, right end", QRect(right - 23, bottom - 27, 22, 26), false},
        {"left bar, bottom end", QRect(screen.x() + 3, bottom - 27, 22, 26), false},
        {"left bar, top end", QRect(screen.x() + 3, screen.y() + 1, 22, 26), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanelRig rig(std::make_unique<TrayStatusItem>([&c] { return c.icon; }));
        QCursor::setPos(c.icon.center().x(), c.icon.y() + c.icon.height() - 4);
        emit rig.controller->item().pressed();
        ASSERT_TRUE(rig.controller->isOpen());
        const QRect opened = rig.panelFrame();
        EXPECT_FALSE(opened.intersects(c.icon));
        EXPECT_TRUE(screen.contains(opened));
        if (c.below) {
            EXPECT_EQ(opened.y(), c.icon.y() + c.icon.height() + PanelAnchor::kGap);
        } else {
            EXPECT_EQ(opened.y() + opened.height(), c.icon.y() - PanelAnchor::kGap);
        }

        for (const int height : {480, 400}) {  // a pending card comes, then goes
            rig.controller->panel().contentSizeChanged(QSizeF(300, height));
            rig.settle();
            const QRect now = rig.panelFrame();
            EXPECT_EQ(now.height(), height);
            EXPECT_EQ(now.x(), opened.x());
            if (c.below) {
                EXPECT_EQ(now.y(), opened.y());
            } else {
                EXPECT_EQ(now.y() + now.height(), opened.y() + opened.height());
            }
            EXPECT_FALSE(now.intersects(c.icon));
        }
    }
}

TEST(StatusItemController, EscapeClosesOnlyWhenNothingIsPending) {
    const struct {
        bool pending;
        bool staysOpen;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        PanelRig rig;
        if (c.pending) {
            const Display ext = test::find(rig.store->displays(), "ext");
            rig.store->changeMode(otherMode(ext), ext);
            ASSERT_TRUE(rig.store->pendingSeconds());
        }
        rig.controller->open();
        rig.settle();
        ASSERT_TRUE(rig.controller->panel().window().isActiveWindow());
        rig.content->setFocus();
        QTest::keyClick(rig.content, Qt::Key_Escape);
        EXPECT_EQ(rig.controller->isOpen(), c.staysOpen) << "pending " << c.pending;
        EXPECT_EQ(rig.content->keys, c.staysOpen ? std::vector<int>{Qt::Key_Escape} : std::vector<int>{})
            << "the key goes to the content only while a change is pending";
        // Other keys always reach the content.
        if (c.staysOpen) {
            QTest::keyClick(rig.content, Qt::Key_A);
            EXPECT_EQ(rig.content->keys.back(), Qt::Key_A);
        }
    }
}

TEST(StatusItemController, AClickInAnotherAppClosesButOurOwnMainWindowDoesNot) {
    PanelRig rig;
    QMainWindow mainWindow;
    mainWindow.setObjectName("main");
    mainWindow.resize(400, 300);
    mainWindow.show();
    rig.controller->open();
    rig.settle();
    ASSERT_TRUE(rig.controller->isOpen());

    mainWindow.activateWindow();
    rig.settle();
    ASSERT_TRUE(mainWindow.isActiveWindow());
    EXPECT_TRUE(rig.controller->isOpen());

    // The monitor reports a click aimed at another application; the panel closes on a later turn.
    OutsideClickMonitor* monitor = &rig.controller->outsideClicks();
    monitor->simulateOutsideClick();
    EXPECT_TRUE(rig.controller->isOpen());
    rig.harness.queue.runUntilIdle();
    EXPECT_FALSE(rig.controller->isOpen());

    // Closed, it no longer watches.
    rig.controller->open();
    rig.controller->close();
    monitor->simulateOutsideClick();
    rig.harness.queue.runUntilIdle();
    EXPECT_FALSE(rig.controller->isOpen());
}

TEST(StatusItemController, ClosingLeavesTheDetailViewAndTheContentCanDismiss) {
    PanelRig rig;
    rig.controller->open();
    rig.store->setMenuDetailID(std::string("ext"));
    ASSERT_TRUE(rig.dismiss);
    rig.dismiss();
    EXPECT_FALSE(rig.controller->isOpen());
    EXPECT_EQ(rig.store->menuDetailID(), std::nullopt);

    // Opening does not touch it.
    rig.store->setMenuDetailID(std::string("ext"));
    rig.controller->open();
    EXPECT_EQ(rig.store->menuDetailID(), std::optional<std::string>("ext"));
}

TEST(StatusPanel, TintsItsContentWithTheAccentOfItsPalette) {
    PanelRig rig;
    FloatingPanel& window = rig.controller->panel().window();
    for (const bool dark : {true, false, true}) {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, dark ? QColor(30, 30, 32) : QColor(236, 236, 236));
        window.setPalette(palette);
        EXPECT_EQ(rig.content->palette().color(QPalette::Highlight), Brand::accent(dark)) << "dark " << dark;
    }
}

}  // namespace
}  // namespace lumenta
