// The main window as a person moves through it: where a page starts, what the
// banners do to the page under the pointer, how the banners move, and the
// sidebar's keys.
#include "LumentaApp/Kit/Animation.h"
#include "LumentaApp/Kit/ChipButton.h"
#include "LumentaApp/Kit/Spring.h"
#include "LumentaApp/MainWindow/BannerReveal.h"
#include "LumentaApp/MainWindow/ConfirmationBar.h"
#include "LumentaApp/MainWindow/MessageBar.h"
#include "LumentaApp/MainWindow/Sidebar.h"
#include "tests/app/support/MainWindowRig.h"
#include "tests/app/support/ScriptedHardwareController.h"
#include "tests/support/Builders.h"

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace lumenta {
namespace {

std::vector<Display> twoDisplays() { return {test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext")}; }

// Clicks a sidebar row as a person does.
void clickRow(test::MainWindowRig& rig, const SidebarItem& item) {
    Sidebar* sidebar = rig.view->sidebar();
    QListWidgetItem* row = sidebar->itemFor(item);
    ASSERT_NE(row, nullptr);
    sidebar->scrollToItem(row);
    QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, sidebar->visualItemRect(row).center());
    rig.settle();
}

int globalTop(const QWidget* widget) { return widget->mapToGlobal(QPoint(0, 0)).y(); }

// A widget's rectangle in `ancestor`'s coordinates.
QRect rectIn(const QWidget* widget, const QWidget* ancestor) {
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

struct AnimationOn {
    AnimationOn() { Animation::setEnabled(true); }
    ~AnimationOn() { Animation::setEnabled(false); }
};

TEST(MainWindowNavigation, ANewlySelectedDisplaysPageStartsAtItsTop) {
    test::MainWindowRig rig(twoDisplays(), {1040, 600});
    clickRow(rig, SidebarItem::display("ext"));
    QScrollBar* bar = rig.pageScrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 200) << "the page must be long enough to scroll";
    bar->setValue(bar->maximum());
    clickRow(rig, SidebarItem::display("built-in"));
    EXPECT_EQ(rig.store().selection(), SidebarItem::display("built-in"));
    EXPECT_EQ(rig.pageScrollArea()->verticalScrollBar()->value(), 0);
}

TEST(MainWindowNavigation, HomeAndEndInTheSidebarGoToTheFirstAndLastItem) {
    test::MainWindowRig rig(twoDisplays());
    Sidebar* sidebar = rig.view->sidebar();
    rig.view->activateWindow();
    sidebar->setFocus();
    clickRow(rig, SidebarItem::page(AppPage::groups));
    const std::vector<SidebarItem> items = rig.sidebarItems();
    QTest::keyClick(sidebar, Qt::Key_End);
    rig.settle();
    EXPECT_EQ(rig.store().selection(), items.back());
    QTest::keyClick(sidebar, Qt::Key_Home);
    rig.settle();
    EXPECT_EQ(rig.store().selection(), items.front());
}

// On a page scrolled away from its top, the content under the pointer stays
// where it is while a banner comes or goes: a click on a rotation chip brings
// the keep-or-revert bar, a notice comes and goes, an error is dismissed.
TEST(MainWindowBanners, TheContentUnderThePointerStaysInPlace) {
    test::MainWindowRig rig(twoDisplays(), {1040, 600});
    clickRow(rig, SidebarItem::display("ext"));
    QScrollBar* bar = rig.pageScrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 150);
    auto* rotation = rig.view->findChild<QWidget*>("rotation");
    ASSERT_NE(rotation, nullptr);
    // The rotation 150 points below the viewport's top.
    bar->setValue(std::clamp(rotation->mapTo(rig.pageScrollArea()->widget(), QPoint(0, 0)).y() - 150, 1, bar->maximum()));
    rig.settle();
    ASSERT_GT(bar->value(), 0);
    auto* chip = rotation->findChild<ChipButton*>("segment:1");
    ASSERT_NE(chip, nullptr);
    const int before = globalTop(chip);

    QTest::mouseClick(chip, Qt::LeftButton);
    rig.settle();
    ASSERT_TRUE(rig.store().hasPendingChange());
    ASSERT_TRUE(rig.view->findChild<ConfirmationBar*>("confirmationBar")->isVisible());
    EXPECT_EQ(globalTop(chip), before) << "the keep-or-revert bar came";

    rig.store().setNotice("Saved.");
    rig.settle();
    EXPECT_EQ(globalTop(chip), before) << "a notice came";
    rig.store().setNotice(std::nullopt);
    rig.settle();
    EXPECT_EQ(globalTop(chip), before) << "a notice went";

    QTest::mouseClick(rig.view->findChild<QPushButton*>("revert"), Qt::LeftButton);
    rig.settle();
    ASSERT_FALSE(rig.store().hasPendingChange());
    EXPECT_EQ(globalTop(chip), before) << "the keep-or-revert bar went";

    rig.store().setErrorMessage("Broken.");
    rig.settle();
    EXPECT_EQ(globalTop(chip), before) << "an error came";
    QTest::mouseClick(rig.view->findChild<QWidget*>("dismissMessage"), Qt::LeftButton);
    rig.settle();
    EXPECT_EQ(globalTop(chip), before) << "the error was dismissed";
}

// A page at its top stays at its top while the banners come: they push it down
// (it scrolls where it no longer fits) instead of covering its first lines,
// where what just changed often is — an off display's name and badge, the
// first heading of a library page. When the banners go it is back in place.
// Every page at the smallest window size, and every frame of the motion.
TEST(MainWindowBanners, APageAtItsTopMovesDownBelowTheBannersInsteadOfUnderThem) {
    Display off = test::StoreHarness::external("off");
    off.name = "DELL U2720Q";
    test::MainWindowRig rig({test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext"), off},
                            {860, 600});
    rig.store().disconnect(test::find(rig.store().displays(), "off"));
    rig.store().confirm();
    auto* confirmation = rig.view->findChild<ConfirmationBar*>("confirmationBar");
    auto* message = rig.view->findChild<MessageBar*>("messageBar");
    // The page's first line shows, whole, below the banners.
    const auto expectTopShown = [&](const std::string& when) {
        QScrollArea* area = rig.pageScrollArea();
        EXPECT_EQ(area->verticalScrollBar()->value(), 0) << when;
        EXPECT_EQ(globalTop(area->widget()), globalTop(area->viewport())) << when;
        for (QWidget* banner : {static_cast<QWidget*>(confirmation), static_cast<QWidget*>(message)}) {
            if (!banner->isVisible()) continue;
            EXPECT_GE(globalTop(area->viewport()), globalTop(banner) + banner->height()) << when;
        }
    };
    for (const SidebarItem& item : rig.sidebarItems()) {
        const std::string name = item.isPage() ? std::string(rawValue(item.pageValue())) : item.displayID();
        rig.select(item);
        ASSERT_NE(rig.pageScrollArea(), nullptr) << name;
        const int before = globalTop(rig.pageScrollArea()->widget());
        rig.store().rotate(test::find(rig.store().displays(), "ext"), 90);
        rig.store().setNotice("Refreshed.");
        rig.settle();
        ASSERT_TRUE(confirmation->isVisible() && message->isVisible()) << name;
        expectTopShown(name + ", with the keep bar and a notice");
        EXPECT_GE(globalTop(rig.pageScrollArea()->widget()), before + confirmation->height() + message->height())
            << name;
        rig.store().revert();
        rig.store().setNotice(std::nullopt);
        rig.settle();
        ASSERT_FALSE(confirmation->isVisible() || message->isVisible()) << name;
        expectTopShown(name + ", after the banners");
        EXPECT_EQ(globalTop(rig.pageScrollArea()->widget()), before) << name;
    }

    AnimationOn animation;
    rig.select(SidebarItem::display("off"));
    for (const bool shown : {true, false}) {
        if (shown) rig.store().setNotice("Saved.");
        else rig.store().setNotice(std::nullopt);
        QVariantAnimation* motion = message->reveal()->motion();
        ASSERT_EQ(motion->state(), QAbstractAnimation::Running);
        motion->pause();
        for (int step = 0; step <= 4; ++step) {
            motion->setCurrentTime(motion->duration() * step / 4);
            rig.settle();
            expectTopShown(std::string(shown ? "in" : "out") + ", step " + std::to_string(step));
        }
    }
}

// "Detect" reads the monitor's controls: the hardware section is rebuilt with
// new rows below the button (the clicked button among the rows replaced) and
// a notice comes above the page; the button stays under the pointer.
TEST(MainWindowBanners, DetectKeepsTheButtonUnderThePointer) {
    auto controller = std::make_shared<test::ScriptedHardwareController>();
    controller->readings = {{HardwareControl::luminance, {.current = 40, .maximum = 100}},
                            {HardwareControl::volume, {.current = 20, .maximum = 100}}};
    test::MainWindowRig rig(twoDisplays(), {1040, 600},
                            [controller](test::StoreHarness& harness) { harness.hardware = controller; });
    clickRow(rig, SidebarItem::display("ext"));
    auto* detect = rig.view->findChild<QWidget*>("detect");
    ASSERT_NE(detect, nullptr);
    rig.pageScrollArea()->ensureWidgetVisible(detect, 0, 200);
    rig.settle();
    const int before = globalTop(detect);
    QTest::mouseClick(detect, Qt::LeftButton);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (rig.store().hardwareBusy() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        rig.harness.queue.runUntilIdle();
    }
    ASSERT_FALSE(rig.store().hardwareBusy());
    rig.settle();
    ASSERT_TRUE(rig.store().notice().has_value());
    detect = rig.view->findChild<QWidget*>("detect");
    ASSERT_NE(detect, nullptr);
    EXPECT_EQ(static_cast<QAbstractButton*>(detect)->text(), "Detect Again");
    EXPECT_EQ(globalTop(detect), before);
}

// Each frame of the motion keeps the page in place too.
TEST(MainWindowBanners, EveryFrameOfTheMotionKeepsThePageInPlace) {
    AnimationOn animation;
    test::MainWindowRig rig(twoDisplays(), {1040, 600});
    clickRow(rig, SidebarItem::display("ext"));
    QScrollBar* bar = rig.pageScrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    rig.settle();
    auto* rotation = rig.view->findChild<QWidget*>("rotation");
    const int before = globalTop(rotation);
    auto* message = rig.view->findChild<MessageBar*>("messageBar");
    for (bool shown : {true, false}) {
        if (shown) rig.store().setNotice("Saved.");
        else rig.store().setNotice(std::nullopt);
        QVariantAnimation* motion = message->reveal()->motion();
        ASSERT_EQ(motion->state(), QAbstractAnimation::Running);
        motion->pause();
        for (int step = 0; step <= 4; ++step) {
            motion->setCurrentTime(motion->duration() * step / 4);
            rig.settle();
            EXPECT_EQ(globalTop(rotation), before) << (shown ? "in" : "out") << ", step " << step;
        }
        EXPECT_FALSE(message->reveal()->isMoving());
    }
}

// The banners move with the project's spring (response 0.25 s) from the top
// edge, fading in and out; a new message on a shown bar comes in the same way.
TEST(MainWindowBanners, BannersMoveInFromTheTopWithTheSpringAndAFade) {
    AnimationOn animation;
    test::MainWindowRig rig(twoDisplays());
    auto* message = rig.view->findChild<MessageBar*>("messageBar");
    auto* text = message->findChild<QWidget*>("messageText");
    BannerReveal* reveal = message->reveal();
    QVariantAnimation* motion = reveal->motion();
    EXPECT_EQ(motion->duration(), Spring::duration(BannerReveal::kResponse));
    for (double progress : {0.1, 0.3, 0.6, 0.9})
        EXPECT_DOUBLE_EQ(motion->easingCurve().valueForProgress(progress), Spring::curve().valueForProgress(progress));

    rig.store().setErrorMessage("Broken.");
    ASSERT_TRUE(reveal->isMoving());
    motion->pause();
    motion->setCurrentTime(motion->duration() / 5);
    rig.settle();
    EXPECT_TRUE(message->isVisible());
    EXPECT_GT(reveal->opacity(), 0.0);
    EXPECT_LT(reveal->opacity(), 1.0);
    ASSERT_NE(message->graphicsEffect(), nullptr);
    EXPECT_TRUE(message->graphicsEffect()->isEnabled());
    EXPECT_LT(rectIn(text, message).y(), 0) << "the content comes from above the top edge";
    motion->setCurrentTime(motion->duration());
    rig.settle();
    EXPECT_FALSE(reveal->isMoving());
    EXPECT_DOUBLE_EQ(reveal->opacity(), 1.0);
    EXPECT_FALSE(message->graphicsEffect()->isEnabled()) << "at rest the bar is drawn directly";
    EXPECT_EQ(message->maximumHeight(), QWIDGETSIZE_MAX);
    const int restTop = rectIn(text, message).y();
    EXPECT_GE(restTop, 0);

    // Another message on the shown bar comes in anew.
    rig.store().setErrorMessage("Broken again.");
    ASSERT_TRUE(reveal->isMoving());
    motion->pause();
    motion->setCurrentTime(motion->duration() / 5);
    rig.settle();
    EXPECT_LT(reveal->opacity(), 1.0);
    EXPECT_LT(rectIn(text, message).y(), restTop);
    motion->setCurrentTime(motion->duration());
    rig.settle();
    EXPECT_EQ(rectIn(text, message).y(), restTop);

    // It leaves the same way.
    rig.store().setErrorMessage(std::nullopt);
    ASSERT_TRUE(reveal->isMoving());
    motion->pause();
    motion->setCurrentTime(motion->duration() / 2);
    rig.settle();
    EXPECT_TRUE(message->isVisible());
    EXPECT_LT(reveal->opacity(), 1.0);
    motion->setCurrentTime(motion->duration());
    rig.settle();
    EXPECT_FALSE(message->isVisible());
}

// The keep-or-revert bar's words sit in a column nested in its line: every
// frame of the motion places them in the content that moves in, they end
// inside the bar, and they follow the countdown and a failed restore.
TEST(MainWindowBanners, TheKeepBarsWordsComeInWithItAndFollowItsState) {
    AnimationOn animation;
    test::MainWindowRig rig(twoDisplays());
    auto* bar = rig.view->findChild<ConfirmationBar*>("confirmationBar");
    auto* title = bar->findChild<QLabel*>("confirmationTitle");
    auto* message = bar->findChild<QWidget*>("confirmationMessage");
    auto* keep = bar->findChild<QPushButton*>("keep");
    ASSERT_TRUE(title && message && keep);
    const auto expectInside = [bar](const QWidget* widget, const char* when) {
        const QRect rect = rectIn(widget, bar);
        EXPECT_TRUE(bar->rect().contains(rect)) << widget->objectName().toStdString() << " " << when << ": ("
                                                 << rect.x() << ", " << rect.y() << ") " << rect.width() << " × "
                                                 << rect.height() << " in a bar of " << bar->height();
        EXPECT_GT(rect.height(), 0);
    };

    rig.harness.backend->failApply(DisplayError::backend("Restore failed."), 2);
    rig.store().disconnect(rig.store().displays().back());
    QVariantAnimation* motion = bar->reveal()->motion();
    ASSERT_EQ(motion->state(), QAbstractAnimation::Running);
    motion->pause();
    for (int step = 0; step <= 4; ++step) {
        motion->setCurrentTime(motion->duration() * step / 4);
        rig.settle();
        // The content moves as one: the words keep their place in it.
        for (const QWidget* words : {static_cast<const QWidget*>(title), static_cast<const QWidget*>(message)})
            EXPECT_TRUE(words->parentWidget()->rect().contains(words->geometry())) << "step " << step;
    }
    ASSERT_FALSE(bar->reveal()->isMoving());
    expectInside(title, "after the motion");
    expectInside(message, "after the motion");
    EXPECT_EQ(title->text(), QStringLiteral("Keep these display settings?"));

    // The countdown runs out and the restore fails: the bar says so in full.
    while (rig.store().pendingSeconds().value_or(0) > 0) rig.harness.advance(1);
    rig.settle();
    ASSERT_EQ(bar->seconds(), 0);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(title->text(), QString::fromUtf8("Couldn’t restore the previous settings"));
    expectInside(title, "after the failure");
    expectInside(message, "after the failure");
    EXPECT_EQ(keep->text(), "Keep Current");
    EXPECT_GE(keep->width(), keep->sizeHint().width());
    expectInside(keep, "after the failure");
}

TEST(MainWindowBanners, TheCountdownsTicksDoNotMoveTheBar) {
    AnimationOn animation;
    test::MainWindowRig rig(twoDisplays());
    auto* bar = rig.view->findChild<ConfirmationBar*>("confirmationBar");
    rig.store().disconnect(rig.store().displays().back());
    ASSERT_TRUE(bar->reveal()->isMoving());
    bar->reveal()->motion()->setCurrentTime(bar->reveal()->motion()->duration());
    ASSERT_FALSE(bar->reveal()->isMoving());
    const int64_t seconds = bar->seconds();
    rig.harness.queue.advance(1);
    ASSERT_LT(bar->seconds(), seconds);
    EXPECT_FALSE(bar->reveal()->isMoving());
}

// With animation off (as in every other test), each state is reached at once.
TEST(MainWindowBanners, WithoutAnimationBannersReachTheirEndStatesAtOnce) {
    test::MainWindowRig rig(twoDisplays());
    auto* message = rig.view->findChild<MessageBar*>("messageBar");
    auto* confirmation = rig.view->findChild<ConfirmationBar*>("confirmationBar");
    EXPECT_FALSE(message->isVisible());
    EXPECT_FALSE(confirmation->isVisible());
    rig.store().setNotice("Saved.");
    rig.store().disconnect(rig.store().displays().back());
    rig.settle();
    for (QWidget* banner : {static_cast<QWidget*>(message), static_cast<QWidget*>(confirmation)}) {
        EXPECT_TRUE(banner->isVisible()) << banner->objectName().toStdString();
        EXPECT_EQ(banner->maximumHeight(), QWIDGETSIZE_MAX);
        EXPECT_EQ(banner->height(), banner->sizeHint().height()) << banner->objectName().toStdString();
    }
    EXPECT_FALSE(message->reveal()->isMoving());
    EXPECT_DOUBLE_EQ(message->reveal()->opacity(), 1.0);
    rig.store().setNotice("Saved twice.");
    EXPECT_FALSE(message->reveal()->isMoving());
    rig.store().setNotice(std::nullopt);
    rig.store().confirm();
    rig.settle();
    EXPECT_FALSE(message->isVisible());
    EXPECT_FALSE(confirmation->isVisible());
}

}  // namespace
}  // namespace lumenta
