#include "LumentaApp/Kit/ScrollAreaAccessible.h"
#include "tests/app/menu/MenuPanelRig.h"
#include "tests/app/support/AccessibilityProbe.h"
#include "tests/app/support/MainWindowRig.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

// A client holding a child index from before a scroll bar hid, or from an
// older page, asks every scroll area shown for it: the answer is nothing,
// never a read past the end of the area's list (which crashed the app).
void expectIndexesChecked(QWidget* root, const std::string& where) {
    const auto areas = root->findChildren<QAbstractScrollArea*>();
    ASSERT_FALSE(areas.isEmpty()) << where;
    for (QAbstractScrollArea* area : areas) {
        if (!area->isVisible()) continue;
        const std::string name = where + ": " + area->metaObject()->className() + " " + area->objectName().toStdString();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(area);
        ASSERT_NE(iface, nullptr) << name;
        const int count = iface->childCount();
        EXPECT_EQ(iface->child(count), nullptr) << name;
        EXPECT_EQ(iface->child(-1), nullptr) << name;

        // Its vertical bar shows, a client learns the bar's index, the bar hides.
        const Qt::ScrollBarPolicy policy = area->verticalScrollBarPolicy();
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        test::MainWindowRig::settle();
        const int withBar = iface->childCount();
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        test::MainWindowRig::settle();
        if (withBar > iface->childCount()) {
            EXPECT_EQ(iface->child(withBar - 1), nullptr) << name;
        }
        area->setVerticalScrollBarPolicy(policy);
        test::MainWindowRig::settle();
    }
}

TEST(MainWindowAccessibility, EveryScrollAreaAnswersAnIndexPastItsChildrenWithNothing) {
    test::AccessibilityProbe probe;
    {
        test::MainWindowRig window({test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext")});
        for (const SidebarItem& item : window.sidebarItems()) {
            window.select(item);
            expectIndexesChecked(window.view.get(), "main window");
        }
    }
    test::PanelRig rig;
    rig.panel->show();
    test::MainWindowRig::settle();
    expectIndexesChecked(rig.panel.get(), "panel");
    rig.panel->navigate("ext", false);
    test::MainWindowRig::settle();
    expectIndexesChecked(rig.panel.get(), "panel detail");

    // A page's scroll area has the checking interface, listing its parts in Qt's order.
    QAbstractScrollArea* area = rig.panel->findChild<QAbstractScrollArea*>();
    ASSERT_NE(area, nullptr);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(area);
    EXPECT_NE(dynamic_cast<ScrollAreaAccessible*>(iface), nullptr);
    ASSERT_GE(iface->childCount(), 1);
    EXPECT_EQ(iface->child(0)->object(), area->viewport());
    EXPECT_EQ(iface->indexOfChild(iface->child(0)), 0);
    EXPECT_EQ(iface->child(0)->parent()->object(), area);
}

}  // namespace
}  // namespace lumenta
