// The panel as a person meets it: the keyboard, a screen reader, announcements,
// and the work a view does when it is handed what it already shows.
#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/GlyphButton.h"
#include "LumentaApp/Kit/ItemButton.h"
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

// Lays the panel out at its own size, as its window does.
void settle(PanelRig& rig) {
    QCoreApplication::sendPostedEvents();
    rig.panel->resize(rig.panel->sizeHint());
    QCoreApplication::sendPostedEvents();
}

// Whether `a` comes before `b` as the panel is read: on one line (their
// heights overlap) from the leading edge, else from the top.
bool readBefore(QWidget* a, QWidget* b, QWidget* panel) {
    const QRect first(a->mapTo(panel, QPoint()), a->size());
    const QRect second(b->mapTo(panel, QPoint()), b->size());
    const bool oneLine = first.top() < second.bottom() && second.top() < first.bottom();
    return oneLine ? first.left() < second.left() : first.top() < second.top();
}

TEST(MenuPanelKeys, TabFollowsTheReadingOrderOnEveryPage) {
    PanelRig rig(threeDisplays());
    // The presets' capsules are made once the panel shows, after everything else.
    ASSERT_TRUE(rig.store().savePreset("Desk"));
    struct Page {
        const char* name;
        std::optional<std::string> id;
        bool pending;
        const char* first;
    } pages[] = {
        {"list", std::nullopt, false, "openDetail:built-in"},
        {"list with a change pending", std::nullopt, true, nullptr},
        {"detail", "ext", false, "back"},
        {"detail with a change pending", "ext", true, nullptr},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        if (page.pending) rig.store().changeMode(otherMode(rig.display("other")), rig.display("other"));
        rig.panel->navigate(page.id, false);
        activate(rig.panel.get());
        settle(rig);
        const QList<QWidget*> order = FocusWalk::tabOrder(rig.panel.get());
        ASSERT_GE(order.size(), 3) << FocusWalk::describe(order).toStdString();
        const QString first = page.pending ? rig.panel->pendingCard()->leading()->objectName() : page.first;
        EXPECT_EQ(order.front()->objectName(), first) << FocusWalk::describe(order).toStdString();
        for (qsizetype i = 1; i < order.size(); ++i) {
            EXPECT_TRUE(readBefore(order[i - 1], order[i], rig.panel.get()))
                << FocusWalk::describe({order[i - 1]}).toStdString() << " then "
                << FocusWalk::describe({order[i]}).toStdString();
        }
        if (page.pending) rig.store().revert();
    }
}

TEST(MenuPanelKeys, ReturnOrSpaceOnAFocusedRowOpensIt) {
    PanelRig rig(threeDisplays());
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        rig.panel->navigate(std::nullopt, false);
        activate(rig.panel.get());
        QWidget* header = rig.panel->row("other")->header();
        header->setFocus(Qt::TabFocusReason);
        QTest::keyClick(header, key);
        EXPECT_EQ(rig.store().menuDetailID(), std::optional<std::string>("other"));
    }
    // With the keep-or-revert card up, Return keeps the change before the row
    // sees it; Space still opens the row.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString() + " with a change waiting");
        rig.panel->navigate(std::nullopt, false);
        rig.store().changeMode(otherMode(rig.display("ext")), rig.display("ext"));
        QWidget* header = rig.panel->row("other")->header();
        header->setFocus(Qt::TabFocusReason);
        QTest::keyClick(header, key);
        EXPECT_EQ(rig.store().hasPendingChange(), key == Qt::Key_Space);
        EXPECT_EQ(rig.store().menuDetailID(),
                  key == Qt::Key_Space ? std::optional<std::string>("other") : std::nullopt);
        if (rig.store().hasPendingChange()) rig.store().revert();
    }
}

// Whether `widget`, which has focus, is drawn otherwise than without it.
bool showsRing(QWidget* widget) {
    const QImage focused = widget->grab().toImage();
    widget->clearFocus();
    const QImage unfocused = widget->grab().toImage();
    widget->setFocus(Qt::OtherFocusReason);
    return focused != unfocused;
}

// A ring is drawn only for focus that came from the keyboard: not when the
// panel opens, not after a click, and gone again at the next click.
TEST(MenuPanelKeys, FocusRingsOnlyForKeyboardFocus) {
    PanelRig rig(threeDisplays());
    rig.panel->show();
    // Keys pressed elsewhere before the panel opens do not count.
    QTest::keyClick(rig.panel.get(), Qt::Key_Tab);
    rig.panel->hide();
    activate(rig.panel.get());
    settle(rig);
    QWidget* opened = QApplication::focusWidget();
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(rig.panel->isAncestorOf(opened));
    EXPECT_FALSE(showsRing(opened)) << "when the panel opened: " << FocusWalk::describe({opened}).toStdString();

    QWidget* buttons[] = {rig.panel->footer()->openButton(), rig.panel->footer()->settingsButton(),
                          rig.panel->footer()->quitButton(), rig.panel->row("ext")->header()};
    for (QWidget* button : buttons) {
        SCOPED_TRACE(FocusWalk::describe({button}).toStdString());
        // The pointer goes down on the button and leaves it before letting go:
        // focus moves to it, nothing is clicked.
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-20, -20));
        ASSERT_TRUE(button->hasFocus());
        EXPECT_FALSE(showsRing(button)) << "after a click";

        // Tab round to it: the ring shows.
        button->clearFocus();
        for (int i = 0; i < 40 && !button->hasFocus(); ++i) {
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : rig.panel.get(), Qt::Key_Tab);
        }
        ASSERT_TRUE(button->hasFocus());
        EXPECT_TRUE(showsRing(button)) << "with keyboard focus";

        // A press of the pointer elsewhere in the panel takes the ring away.
        QTest::mouseClick(rig.panel.get(), Qt::LeftButton, {}, QPoint(2, 2));
        ASSERT_TRUE(button->hasFocus());
        EXPECT_FALSE(showsRing(button)) << "after a click elsewhere";
    }
    EXPECT_TRUE(rig.calls.empty());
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
