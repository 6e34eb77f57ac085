#include "LumentaApp/MainWindow/PresetList.h"
#include "tests/app/mainwindow/PresetLibraryRig.h"
#include "tests/app/support/AccessibilityProbe.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <climits>

// A screen reader says a list's length by counting its list items, and says
// what the focus is on (a row's button), not the row around it. So the
// presets list has an item per preset, made or not, and each button of a row
// carries the row's place in its description.

namespace lumenta {
namespace {

const QString kApplyHelp = QStringLiteral("Try this layout; it reverts after 20 seconds unless you keep it");

QAccessibleInterface* listInterface(test::PresetLibraryRig& library) {
    auto* list = library.page()->findChild<PresetList*>();
    return list ? QAccessible::queryAccessibleInterface(list) : nullptr;
}

// Every child of the list as a client reads it: an item per preset in order,
// named with its place, a made row holding its two buttons, any other an
// offscreen item without children; each found again by its index. Returns
// how many were not made.
int expectItemPerPreset(QAccessibleInterface* list, int count) {
    EXPECT_EQ(list->childCount(), count);
    int notMade = 0;
    int lastTop = INT_MIN;
    for (int index = 0; index < list->childCount(); ++index) {
        SCOPED_TRACE(index);
        QAccessibleInterface* item = list->child(index);
        EXPECT_NE(item, nullptr);
        if (!item) continue;
        EXPECT_TRUE(item->isValid());
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name).toStdString(),
                  QStringLiteral("Preset %1, %1 of %2").arg(index + 1).arg(count).toStdString());
        EXPECT_TRUE(item->text(QAccessible::Description).startsWith(QStringLiteral("2 displays · ")));
        EXPECT_EQ(list->indexOfChild(item), index);
        QAccessibleInterface* parent = item->parent();
        EXPECT_TRUE(parent && parent->object() == list->object());
        EXPECT_EQ(list->child(index), item) << "asked again, the same item";
        EXPECT_GT(item->rect().top(), lastTop) << "screen order";
        lastTop = item->rect().top();
        if (qobject_cast<PresetRow*>(item->object())) {
            EXPECT_EQ(item->childCount(), 2);
        } else {
            ++notMade;
            EXPECT_EQ(item->object(), nullptr);
            EXPECT_EQ(item->childCount(), 0);
            EXPECT_EQ(item->child(0), nullptr);
            EXPECT_TRUE(item->state().offscreen);
            EXPECT_EQ(list->childAt(item->rect().center().x(), item->rect().center().y()), item);
        }
    }
    for (const int stale : {-1, count, count + 1, INT_MAX}) EXPECT_EQ(list->child(stale), nullptr) << stale;
    return notMade;
}

// 20 presets with room for about a dozen rows: the list has 20 items, the
// rows made and the others, and says so in its description too.
TEST(MainWindowAccessibility, ThePresetsListHasAnItemPerPresetMadeOrNot) {
    test::AccessibilityProbe probe;
    test::PresetLibraryRig library(20, {860, 600});
    QAccessibleInterface* list = listInterface(library);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Description), QStringLiteral("20 presets"));
    EXPECT_GT(expectItemPerPreset(list, 20), 0) << "every row was made: the window is too tall for this test";
    probe.walk(library.rig.view.get());
    EXPECT_TRUE(probe.problems.empty()) << probe.problems.front().toStdString();
}

// The library shrinks and grows under a client holding items: the items of
// the old list are released (a client asking again by id gets nothing), the
// list counts and names the new one, and stale indexes get nothing. Once the
// page goes, the items go with it.
TEST(MainWindowAccessibility, ThePresetsListsItemsFollowALibraryThatShrinksAndGrows) {
    test::AccessibilityProbe probe;
    test::PresetLibraryRig library(20, {860, 600});
    QAccessibleInterface* list = listInterface(library);
    ASSERT_NE(list, nullptr);
    expectItemPerPreset(list, 20);
    QAccessibleInterface* last = list->child(19);
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->object(), nullptr) << "the last row was made: the window is too tall for this test";
    QAccessible::Id held = QAccessible::uniqueId(last);
    probe.walk(library.rig.view.get());

    for (const int count : {5, 0, 30, 20}) {
        SCOPED_TRACE(count);
        library.resize(count);
        library.settleFully();
        EXPECT_EQ(QAccessible::accessibleInterface(held), nullptr) << "an item of the old list is released";
        expectItemPerPreset(list, count);
        probe.revisit();
        probe.walk(library.rig.view.get());
        if (QAccessibleInterface* item = list->child(count - 1); item && !item->object())
            held = QAccessible::uniqueId(item);
    }
    EXPECT_TRUE(probe.problems.empty()) << probe.problems.front().toStdString();

    library.rig.select(SidebarItem::page(AppPage::groups));
    library.settleFully();
    EXPECT_EQ(QAccessible::accessibleInterface(held), nullptr) << "the list's items go with it";
    probe.revisit();
}

// What an item says follows its preset while the list keeps its presets: a
// rename and a display of it missing change the name and description of an
// item whose row is not made, also after a client has read them once.
TEST(MainWindowAccessibility, APresetsItemSaysWhatItsPresetIsNow) {
    test::PresetLibraryRig library(20, {860, 600});
    QAccessibleInterface* list = listInterface(library);
    ASSERT_NE(list, nullptr);
    QAccessibleInterface* last = list->child(19);
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->object(), nullptr) << "the last row was made: the window is too tall for this test";
    EXPECT_EQ(last->text(QAccessible::Name), QStringLiteral("Preset 20, 20 of 20"));
    EXPECT_TRUE(last->text(QAccessible::Description).startsWith(QStringLiteral("2 displays · ")));

    library.rig.store().renamePreset(library.rig.store().preferences().presets.at(19).id, "Travel");
    library.settleFully();
    ASSERT_EQ(list->child(19), last) << "the same presets: the same item";
    EXPECT_EQ(last->text(QAccessible::Name), QStringLiteral("Travel, 20 of 20"));

    Preferences preferences = library.rig.store().preferences();
    preferences.presets.at(19).configurations.push_back(test::configuration("gone"));
    library.rig.store().setPreferences(preferences);
    library.settleFully();
    ASSERT_EQ(list->child(19), last);
    EXPECT_EQ(last->text(QAccessible::Description), QStringLiteral("1 of 3 displays disconnected"));
    EXPECT_EQ(last->text(QAccessible::Name), QStringLiteral("Travel, 20 of 20"));
}

// The focus is on "Apply" or the actions menu of a row: each says the row's
// place after its name, "Apply" then its help; an arrow moving the focus to
// the next row lands on a button saying the next place.
TEST(MainWindowAccessibility, APresetRowsButtonsSayTheRowsPlace) {
    test::PresetLibraryRig library(20, {860, 600});
    library.rig.view->activateWindow();
    QApplication::setActiveWindow(library.rig.view.get());
    auto* list = library.page()->findChild<PresetList*>();
    ASSERT_NE(list, nullptr);
    for (size_t index = 0; index < 20; ++index) {
        PresetRow* row = list->placedRow(index);
        if (!row) continue;
        SCOPED_TRACE(index);
        const QString place = QStringLiteral("%1 of 20").arg(index + 1);
        QAccessibleInterface* apply = QAccessible::queryAccessibleInterface(row->applyButton());
        QAccessibleInterface* more = QAccessible::queryAccessibleInterface(row->moreButton());
        EXPECT_EQ(apply->text(QAccessible::Name), QStringLiteral("Apply Preset %1").arg(index + 1));
        EXPECT_EQ(apply->text(QAccessible::Description).toStdString(), (place + QStringLiteral(". ") + kApplyHelp).toStdString());
        EXPECT_EQ(more->text(QAccessible::Description).toStdString(), place.toStdString());
        EXPECT_EQ(row->applyButton()->toolTip(), kApplyHelp) << "what shows under the pointer stays the help";
    }

    list->placedRow(0)->applyButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->objectName(), QStringLiteral("more:") + library.id(1));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Description), QStringLiteral("2 of 20"));

    // A preset deleted before it: the focused row's place follows.
    Preferences preferences = library.rig.store().preferences();
    preferences.presets.erase(preferences.presets.begin());
    library.rig.store().setPreferences(preferences);
    library.settleFully();
    focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(focus)->text(QAccessible::Description), QStringLiteral("1 of 19"));
}

}  // namespace
}  // namespace lumenta
