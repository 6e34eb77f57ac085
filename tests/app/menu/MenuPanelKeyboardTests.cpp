// The panel as a person meets it: the keyboard, a screen reader, announcements,
// and the work a view does when it is handed what it already shows.
#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/KitAccessibility.h"
#include "LumentaApp/Kit/MenuPicker.h"
#include "LumentaApp/Menu/MenuDisplayDetail.h"
#include "LumentaApp/Menu/MenuDisplayRow.h"
#include "LumentaApp/Menu/MenuFooter.h"
#include "LumentaApp/Menu/MenuPendingCard.h"
#include "LumentaApp/Menu/MenuRowButton.h"
#include "LumentaApp/Shell/AppCommands.h"
#include "tests/app/menu/MenuPanelRig.h"
#include "tests/app/support/FocusWalk.h"
#include "tests/app/support/WidgetEventCounter.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QMainWindow>
#include <QMenuBar>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

using test::AnimationOn;
using test::FocusWalk;
using test::PanelRig;
using test::StoreHarness;
using test::WidgetEventCounter;
using test::otherMode;

std::vector<Display> threeDisplays() {
    return {StoreHarness::builtInDisplay(), StoreHarness::external("ext"), StoreHarness::external("other")};
}

void activate(QWidget* window) {
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
}

TEST(MenuPanelKeys, CtrlQQuitsFromThePanelWhileTheAppsCommandsExist) {
    PanelRig rig;
    QMainWindow main;
    AppCommands commands(rig.store(), *rig.updater, *main.menuBar());
    main.show();
    for (const bool detail : {false, true}) {
        SCOPED_TRACE(detail ? "detail page" : "list page");
        rig.calls.clear();
        rig.panel->navigate(detail ? std::optional<std::string>("ext") : std::nullopt, false);
        activate(rig.panel.get());
        QTest::keyClick(rig.panel.get(), Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(std::count(rig.calls.begin(), rig.calls.end(), "quit"), 1);
    }
}

TEST(MenuPanelKeys, TabReachesEveryControlAndEachHasAName) {
    PanelRig rig(threeDisplays());
    rig.store().setNotice("Found 3 displays.");
    for (const std::optional<std::string>& page : {std::optional<std::string>(), std::optional<std::string>("ext")}) {
        SCOPED_TRACE(page.value_or("list"));
        rig.panel->navigate(page, false);
        activate(rig.panel.get());
        QCoreApplication::sendPostedEvents();
        const QList<QWidget*> order = FocusWalk::tabOrder(rig.panel.get());
        EXPECT_FALSE(order.isEmpty());
        const QList<QWidget*> unnamed = FocusWalk::unnamedTabStops(rig.panel.get());
        EXPECT_TRUE(unnamed.isEmpty()) << FocusWalk::describe(unnamed).toStdString();
        // Every Tab stop is reached by the walk: none is left to the mouse.
        for (QWidget* widget : rig.panel->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(rig.panel.get()) || !widget->isEnabled() ||
                !(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy()) {
                continue;
            }
            EXPECT_TRUE(order.contains(widget)) << FocusWalk::describe({widget}).toStdString();
        }
        // The rows' scroll area is no Tab stop of its own.
        EXPECT_FALSE(order.contains(rig.panel->rowsScroll()));
        const QStringList silent = FocusWalk::unnamedAccessibleNodes(rig.panel.get());
        EXPECT_TRUE(silent.isEmpty()) << silent.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(MenuPanelAccessibility, RowsAndTheDetailSayWhatTheyShow) {
    PanelRig rig;
    rig.panel->show();
    // A row's header is one named control, with nothing unnamed under it.
    QAccessibleInterface* header = QAccessible::queryAccessibleInterface(rig.panel->row("ext")->header());
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->text(QAccessible::Name).contains(rig.panel->row("ext")->name()));
    EXPECT_EQ(header->childCount(), 0);

    rig.panel->navigate("ext", false);
    ASSERT_NE(rig.panel->detail(), nullptr);
    const QString name = rig.panel->row("ext")->name();
    bool named = false;
    bool heading = false;
    for (QWidget* widget : rig.panel->detail()->findChildren<QWidget*>()) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
        if (!node || node->state().invisible) continue;
        if (node->text(QAccessible::Name) == name) named = true;
        if (node->role() == QAccessible::Heading) heading = true;
        EXPECT_NE(node->text(QAccessible::Description), QStringLiteral("Heading"));
    }
    EXPECT_TRUE(named) << "the display's name";
    EXPECT_TRUE(heading) << "section titles";
    // The picture beside the name says nothing of its own.
    for (QWidget* widget : rig.panel->detail()->findChildren<QWidget*>()) {
        if (KitAccessibility::isDecorative(widget)) {
            EXPECT_TRUE(QAccessible::queryAccessibleInterface(widget)->state().invisible);
        }
    }
}

TEST(MenuPanelAnnouncements, SpokenOnlyWhileShownAndOnShowingTheCardInView) {
    PanelRig rig;
    rig.store().setNotice("Found 2 displays.");
    EXPECT_TRUE(rig.announcer->spoken.empty()) << "the panel is closed";
    rig.panel->show();
    EXPECT_EQ(rig.announcer->spoken, std::vector<QString>{"Found 2 displays."});
    rig.panel->hide();
    rig.store().setNotice(std::nullopt);
    rig.store().changeMode(otherMode(rig.display("ext")), rig.display("ext"));
    ASSERT_EQ(rig.announcer->spoken.size(), 1u);
    rig.panel->show();
    ASSERT_EQ(rig.announcer->spoken.size(), 2u);
    EXPECT_EQ(rig.announcer->spoken.back(), rig.panel->pendingCard()->accessibleName());
    // Ticks while it is in view are not read out.
    rig.harness.advance(2);
    EXPECT_EQ(rig.announcer->spoken.size(), 2u);
}

MenuPicker* mirrorPicker(PanelRig& rig) {
    return rig.panel->detail()->findChild<MenuPicker*>(QStringLiteral("mirror"));
}

TEST(MenuPanelMirror, NoSelectionWhenTheSourceIsNotAChoiceSoOffStillStopsIt) {
    std::vector<Display> displays = threeDisplays();
    displays[1].mirrorSourceID = "gone";  // mirrors a display not offered
    PanelRig rig(displays);
    rig.panel->navigate("ext", false);
    MenuPicker* picker = mirrorPicker(rig);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->currentIndex(), -1);
    EXPECT_EQ(picker->selectedIndex(), -1);
    emit picker->activated(0);  // "Off"
    EXPECT_TRUE(rig.store().hasPendingChange());
    EXPECT_FALSE(rig.display("ext").mirrorSourceID);
}

TEST(MenuPanelMirror, AnOpenMenuKeepsItsHighlightAcrossAPublish) {
    PanelRig rig(threeDisplays());
    rig.panel->navigate("ext", false);
    activate(rig.panel.get());
    MenuPicker* picker = mirrorPicker(rig);
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->currentText(), QStringLiteral("Off"));
    picker->setFocus();
    picker->showPopup();
    QAbstractItemView* list = picker->view();
    QTest::keyClick(list, Qt::Key_Down);
    rig.panel->refresh();  // the store publishes while the menu is open
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(rig.store().hasPendingChange());
    EXPECT_TRUE(rig.display("ext").mirrorSourceID.has_value());
}

TEST(MenuPanelWork, HandingTheViewsWhatTheyShowDoesNothing) {
    PanelRig rig(threeDisplays());
    activate(rig.panel.get());
    for (const std::optional<std::string>& page : {std::optional<std::string>(), std::optional<std::string>("ext")}) {
        SCOPED_TRACE(page.value_or("list"));
        rig.panel->navigate(page, false);
        WidgetEventCounter work(rig.panel.get());
        work.settle();
        work.reset();
        rig.panel->refresh();
        if (rig.panel->detail() && page) rig.panel->detail()->setDisplay(rig.display("ext"));
        for (MenuDisplayRow* row : rig.panel->rows()) row->setDisplay(row->display());
        work.settle();
        EXPECT_TRUE(work.laidOutWidgets().isEmpty()) << WidgetEventCounter::names(work.laidOutWidgets());
        EXPECT_TRUE(work.paintedWidgets().isEmpty()) << WidgetEventCounter::names(work.paintedWidgets());
    }
}

TEST(MenuPanelWork, ACountdownTickRepaintsOnlyTheSeconds) {
    PanelRig rig(threeDisplays());
    rig.store().disconnect(rig.display("other"));  // its row counts down too
    ASSERT_TRUE(rig.store().hasPendingChange());
    activate(rig.panel.get());
    WidgetEventCounter work(rig.panel.get());
    work.settle();
    work.reset();
    rig.harness.advance(1);
    work.settle();
    MenuPendingCard* card = rig.panel->pendingCard();
    for (QWidget* widget : work.paintedWidgets()) {
        // What shows the seconds, and what lies under it.
        const bool seconds = widget->isAncestorOf(card) || widget == card || card->isAncestorOf(widget) ||
                             widget->objectName() == QStringLiteral("rowCaption") ||
                             widget->isAncestorOf(rig.panel->row("other")->header());
        EXPECT_TRUE(seconds) << WidgetEventCounter::name(widget).toStdString();
    }
    for (QWidget* quiet : {static_cast<QWidget*>(rig.panel->row("ext")), static_cast<QWidget*>(rig.panel->footer()),
                           static_cast<QWidget*>(card->leading())}) {
        EXPECT_FALSE(work.paintedWidgets().contains(quiet)) << WidgetEventCounter::name(quiet).toStdString();
    }
}

TEST(MenuPanelDetail, WrappedTextsGetTheHeightTheirWidthNeeds) {
    PanelRig rig(threeDisplays());
    rig.panel->show();
    for (const std::string id : {"built-in", "ext"}) {
        SCOPED_TRACE(id);
        rig.panel->navigate(id, false);
        QCoreApplication::sendPostedEvents();
        rig.panel->resize(rig.panel->sizeHint());
        QCoreApplication::sendPostedEvents();
        for (ElidedLabel* label : rig.panel->detail()->findChildren<ElidedLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
    }
}

TEST(MenuPanelCard, TheCardFadesOutWhenTheChangeEndsWithoutDelayingIt) {
    PanelRig rig;
    rig.panel->show();
    rig.store().changeMode(otherMode(rig.display("ext")), rig.display("ext"));
    rig.store().confirm();
    EXPECT_FALSE(rig.panel->pendingCard()->isVisible()) << "no animation: gone at once";

    AnimationOn animation;
    rig.store().changeMode(otherMode(rig.display("ext")), rig.display("ext"));
    auto* arrival = rig.panel->pendingCard()->findChild<QPropertyAnimation*>(QStringLiteral("fadeIn"));
    ASSERT_NE(arrival, nullptr);
    arrival->setCurrentTime(arrival->duration());
    rig.store().confirm();
    EXPECT_FALSE(rig.store().hasPendingChange()) << "the command is not held up";
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(rig.panel->pendingCard()->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(rig.panel->pendingCard()->isVisible());
    auto* leaving = rig.panel->pendingCard()->findChild<QPropertyAnimation*>(QStringLiteral("fadeOut"));
    ASSERT_NE(leaving, nullptr);
    leaving->setCurrentTime(leaving->duration());
    EXPECT_FALSE(rig.panel->pendingCard()->isVisible());
    EXPECT_EQ(rig.panel->pendingCard()->graphicsEffect(), nullptr);
}

}  // namespace
}  // namespace lumenta
