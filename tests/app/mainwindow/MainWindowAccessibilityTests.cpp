#include "LumentaApp/MainWindow/Sidebar.h"
#include "LumentaApp/MainWindow/SidebarDisplayRow.h"
#include "tests/app/support/AccessibilityProbe.h"
#include "tests/app/support/MainWindowRig.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

// A client walks the whole window after each step and asks again for every
// interface it was handed before; views that rebuild (the sidebar when a display
// goes, the display page when a change is reverted) must leave nothing behind
// that answers through a deleted widget. (Offscreen, Qt offers no public way to
// turn its accessibility on, so the views send no events here; what is tested is
// the tree and the interface cache across deletions, under AddressSanitizer.)
TEST(MainWindowAccessibility, ClientSurvivesARevertedChangeAndAVanishingDisplay) {
    test::AccessibilityProbe probe;
    test::MainWindowRig window({test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext"),
                                test::StoreHarness::external("third")});
    const auto step = [&](const char* what) {
        probe.walk(window.view.get());
        window.settle();
        probe.revisit();
        probe.walk(window.view.get());
        EXPECT_TRUE(probe.problems.empty()) << what << ": " << probe.problems.front().toStdString();
        probe.problems.clear();
    };
    step("start");
    for (const char* id : {"ext", "third", "built-in"}) {
        window.store().setSelection(SidebarItem::display(id));
        step("display selected");
    }
    window.store().setSelection(SidebarItem::display("ext"));
    step("ext selected");

    // A change that runs out and is reverted.
    window.store().disconnect(window.store().displays()[1]);
    ASSERT_TRUE(window.store().hasPendingChange());
    step("pending");
    window.harness.advance(60);
    ASSERT_FALSE(window.store().hasPendingChange());
    step("reverted");

    // Two displays vanish at once, then one comes back.
    auto all = window.harness.backend->displays;
    window.harness.backend->displays = {all.front()};
    window.store().refreshDisplays();
    step("displays gone");
    window.harness.backend->displays = {all[0], all[1]};
    window.store().refreshDisplays();
    step("display back");
    window.store().setSelection(SidebarItem::page(AppPage::presets));
    step("page");
}

}  // namespace
}  // namespace lumenta

namespace lumenta {
namespace {

QAccessibleInterface* childNamed(QAccessibleInterface* parent, const QString& start) {
    for (int index = 0; index < parent->childCount(); ++index) {
        QAccessibleInterface* child = parent->child(index);
        if (child && child->text(QAccessible::Name).startsWith(start)) return child;
    }
    return nullptr;
}

TEST(MainWindowAccessibility, SidebarRowsAreNamedSelectableAndShowTheirButtons) {
    test::AccessibilityProbe probe;
    test::MainWindowRig window({test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext")});
    for (const auto& display : window.store().displays())
        if (display.id == "ext") window.store().disconnect(display);
    window.store().confirm();
    window.settle();
    Sidebar* sidebar = window.view->sidebar();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(sidebar);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);

    // Section titles are headings; every row has a name.
    QStringList names;
    for (int index = 0; index < list->childCount(); ++index) {
        QAccessibleInterface* row = list->child(index);
        ASSERT_NE(row, nullptr) << index;
        EXPECT_FALSE(row->text(QAccessible::Name).isEmpty()) << index;
        if (row->role() == QAccessible::Heading) names << QStringLiteral("# ") + row->text(QAccessible::Name);
    }
    EXPECT_EQ(names, (QStringList{"# Displays", "# Library", "# Tools"}));

    const QString extName = QString::fromStdString(window.store().shownName(window.store().displays().back()));
    QAccessibleInterface* extRow = childNamed(list, extName);
    ASSERT_NE(extRow, nullptr);
    EXPECT_EQ(extRow->text(QAccessible::Name), extName + QStringLiteral(", Off"));
    EXPECT_EQ(extRow->role(), QAccessible::ListItem);
    // The off display's "Turn On" is in the tree, inside its row.
    ASSERT_EQ(extRow->childCount(), 1);
    QAccessibleInterface* turnOn = extRow->child(0);
    EXPECT_EQ(turnOn->object(), sidebar->displayRow("ext")->turnOnButton());
    EXPECT_EQ(turnOn->role(), QAccessible::Button);
    EXPECT_EQ(turnOn->parent()->object(), extRow->object());
    QAccessibleInterface* builtInRow = childNamed(list, QString::fromStdString(window.store().displays().front().name));
    ASSERT_NE(builtInRow, nullptr);
    EXPECT_EQ(builtInRow->childCount(), 0);

    // Each action selects the row as a click does; toggling the selected row keeps it.
    const struct {
        QString action;
        const char* row;
        SidebarItem expected;
    } cases[] = {
        {QAccessibleActionInterface::toggleAction(), "Presets", SidebarItem::page(AppPage::presets)},
        {QAccessibleActionInterface::pressAction(), "Groups", SidebarItem::page(AppPage::groups)},
        {QAccessibleActionInterface::toggleAction(), "Groups", SidebarItem::page(AppPage::groups)},
        {QAccessibleActionInterface::setFocusAction(), "Settings", SidebarItem::page(AppPage::settings)},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* row = childNamed(list, QString::fromUtf8(c.row));
        ASSERT_NE(row, nullptr) << c.row;
        ASSERT_NE(row->actionInterface(), nullptr) << c.row;
        row->actionInterface()->doAction(c.action);
        window.settle();
        EXPECT_EQ(window.store().selection(), c.expected) << c.row << " " << c.action.toStdString();
        EXPECT_TRUE(row->state().selected) << c.row;
        EXPECT_EQ(sidebar->currentItem(), sidebar->itemFor(c.expected)) << c.row;
    }
    // A heading is not an item to select.
    QAccessibleInterface* heading = childNamed(list, QStringLiteral("Library"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->actionInterface(), nullptr);
}

}  // namespace
}  // namespace lumenta
