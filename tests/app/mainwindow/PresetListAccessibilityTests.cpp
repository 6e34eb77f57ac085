#include "LumentaApp/MainWindow/PresetList.h"
#include "tests/app/mainwindow/PresetLibraryRig.h"
#include "tests/app/support/AccessibilityProbe.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace lumenta {
namespace {

// US English for the length's grouping ("2,000"), for one test.
struct EnglishLocale {
    EnglishLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishLocale() { QLocale::setDefault(before); }
    QLocale before;
};

struct Heard {
    int position = 0;
    int top = 0;
};

// The rows made among the list's children (one per preset), read as a client
// reads them: each one's place from its name ("Preset 5, 5 of 2,000"), checked
// against its index, its buttons and description.
std::vector<Heard> readRows(QAccessibleInterface* list) {
    std::vector<Heard> rows;
    EXPECT_EQ(list->childCount(), 2000);
    for (int index = 0; index < list->childCount(); ++index) {
        QAccessibleInterface* row = list->child(index);
        EXPECT_NE(row, nullptr) << index;
        if (!row || !row->object()) continue;
        EXPECT_EQ(row->role(), QAccessible::ListItem);
        EXPECT_EQ(list->indexOfChild(row), index);
        EXPECT_EQ(row->parent()->object(), list->object());
        const QString name = row->text(QAccessible::Name);
        const QString preset = name.section(QStringLiteral(", "), 0, 0);
        bool parsed = false;
        const int position = preset.mid(QStringLiteral("Preset ").size()).toInt(&parsed);
        EXPECT_TRUE(parsed) << name.toStdString();
        EXPECT_EQ(position, index + 1) << name.toStdString();
        EXPECT_EQ(name.toStdString(), QStringLiteral("%1, %2 of 2,000").arg(preset, QLocale().toString(position)).toStdString());
        EXPECT_TRUE(row->text(QAccessible::Description).startsWith(QStringLiteral("2 displays · ")))
            << row->text(QAccessible::Description).toStdString();
        EXPECT_EQ(row->childCount(), 2) << name.toStdString();
        QAccessibleInterface* apply = row->child(0);
        QAccessibleInterface* more = row->child(1);
        EXPECT_EQ(row->child(2), nullptr);
        if (apply && more) {
            EXPECT_EQ(apply->text(QAccessible::Name), QStringLiteral("Apply ") + preset);
            EXPECT_EQ(apply->role(), QAccessible::Button);
            EXPECT_EQ(more->text(QAccessible::Name), QStringLiteral("More actions for ") + preset);
            EXPECT_EQ(more->role(), QAccessible::ButtonMenu);
            EXPECT_EQ(row->indexOfChild(more), 1);
        }
        rows.push_back({position, row->rect().top()});
    }
    return rows;
}

void expectScreenOrder(const std::vector<Heard>& rows, const char* where) {
    ASSERT_GE(rows.size(), 5u) << where;
    for (size_t index = 1; index < rows.size(); ++index) {
        EXPECT_EQ(rows[index].position, rows[index - 1].position + 1) << where;
        EXPECT_GT(rows[index].top, rows[index - 1].top) << where;
    }
}

// At 2,000 presets the page's list is a list to a screen reader: its length,
// an item per preset with the rows in view among them in screen order, each named with its place, each
// button naming its preset; after scrolling (rows reused) likewise.
TEST(MainWindowAccessibility, ThePresetsListIsAListOfItemsInScreenOrderWithTheirPlaces) {
    EnglishLocale english;
    test::AccessibilityProbe probe;
    test::PresetLibraryRig library(2000, {860, 600});
    auto* list = library.page()->findChild<PresetList*>();
    ASSERT_NE(list, nullptr);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::List);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Saved Presets"));
    EXPECT_EQ(iface->text(QAccessible::Description), QStringLiteral("2,000 presets"));
    EXPECT_EQ(iface->child(iface->childCount()), nullptr);
    EXPECT_EQ(iface->child(-1), nullptr);

    std::vector<Heard> rows = readRows(iface);
    expectScreenOrder(rows, "at the top");
    EXPECT_EQ(rows.front().position, 1);

    // Scrolled down and partly back: the rows are handed other presets.
    QScrollBar* bar = library.rig.pageScrollArea()->verticalScrollBar();
    for (const double part : {0.5, 0.45, 0.2}) {
        bar->setValue(static_cast<int>(bar->maximum() * part));
        library.settleFully();
        rows = readRows(iface);
        expectScreenOrder(rows, "scrolled");
        ASSERT_FALSE(rows.empty());
        EXPECT_GT(rows.front().position, 1);
    }
    probe.walk(library.rig.view.get());
    EXPECT_TRUE(probe.problems.empty()) << probe.problems.front().toStdString();
}

// Whichever popup shows a moment after the request, closed again.
std::optional<QString> popupAfter(const std::function<void()>& request) {
    std::optional<QString> shown;
    QTimer::singleShot(50, [&shown] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            shown = popup->objectName();
            popup->close();
        }
    });
    request();
    QTest::qWait(200);
    return shown;
}

// Each accessible action of a row's buttons does what it says: the actions
// menu's "show menu" and "press" open it (its items are reached through it);
// "Apply" applies its own preset.
TEST(MainWindowAccessibility, ThePresetRowsActionsDoWhatTheySay) {
    test::PresetLibraryRig library(3, {860, 600});
    auto* list = library.page()->findChild<PresetList*>();
    PresetRow* row = list->row(library.id(1));
    ASSERT_NE(row, nullptr);
    QAccessibleActionInterface* more = QAccessible::queryAccessibleInterface(row->moreButton())->actionInterface();
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    for (const QString& action : more->actionNames()) {
        SCOPED_TRACE(action.toStdString());
        EXPECT_EQ(popupAfter([&] { more->doAction(action); }), QStringLiteral("actions:") + library.id(1));
    }

    QAccessibleActionInterface* apply = QAccessible::queryAccessibleInterface(row->applyButton())->actionInterface();
    ASSERT_NE(apply, nullptr);
    std::vector<std::pair<PresetRow::Action, QString>> chosen;
    QObject::connect(list, &PresetList::chosen, list,
                     [&chosen](PresetRow::Action action, const QString& id) { chosen.emplace_back(action, id); });
    apply->doAction(QAccessibleActionInterface::pressAction());
    // Qt presses a push button as an animated click, which ends a moment later.
    const QDeadlineTimer deadline(5000);
    while (chosen.empty() && !deadline.hasExpired()) QTest::qWait(20);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen.front().first, PresetRow::Action::apply);
    EXPECT_EQ(chosen.front().second, library.id(1));

    // While a change waits, the menu still opens (Rename and Delete stay usable).
    library.rig.store().disconnect(library.rig.store().displays().back());
    ASSERT_TRUE(library.rig.store().hasPendingChange());
    library.settleFully();
    EXPECT_EQ(popupAfter([&] { more->doAction(QAccessibleActionInterface::showMenuAction()); }),
              QStringLiteral("actions:") + library.id(1));
}

}  // namespace
}  // namespace lumenta
