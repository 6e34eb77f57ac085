#include "LumentaApp/Kit/MenuPicker.h"
#include "LumentaApp/MainWindow/Sidebar.h"
#include "LumentaApp/MainWindow/SidebarDisplayRow.h"
#include "tests/app/support/AccessibilityProbe.h"
#include "tests/app/support/BusClient.h"
#include "tests/app/support/MainWindowRig.h"

#include <QAccessible>
#include <QDBusVariant>
#include <QScrollArea>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

// With accessibility really on, widgets announce themselves while they are being
// built (a label given its name sends an event), and a client answering such an
// event asks about the whole parent chain, including a parent still inside its
// own constructor. These need a desktop bridge: CTest runs them under Xvfb with
// an accessibility bus (`app_accessibility_live`); offscreen they are skipped,
// since offscreen Qt has no bridge and no widget sends any event. A rebuilt
// sidebar announces each new row, so a client learns of them without a walk.

namespace lumenta {
namespace {

QStringList rowNames(Sidebar* sidebar) {
    QStringList names;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(sidebar);
    for (int index = 0; list && index < list->childCount(); ++index) {
        if (QAccessibleInterface* row = list->child(index)) names << row->text(QAccessible::Name);
    }
    return names;
}

TEST(LiveAccessibility, SidebarRowsBeingBuiltAnswerAClient) {
    test::AccessibilityProbe probe;
    LUMENTA_REQUIRE_LIVE_ACCESSIBILITY(probe.live());
    test::MainWindowRig window({test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext"),
                                test::StoreHarness::external("third")});
    window.settle();
    Sidebar* sidebar = window.view->sidebar();
    ASSERT_TRUE(rowNames(sidebar).contains(QStringLiteral("Arrangement")));

    // Displays vanish and come back: each time the sidebar builds new rows while
    // the client answers their labels' events.
    const auto all = window.harness.backend->displays;
    const struct {
        const char* what;
        size_t shown;
    } steps[] = {{"two displays gone", 1}, {"all back", 3}, {"one gone", 2}};
    for (const auto& step : steps) {
        const int before = probe.events;
        probe.heard.clear();
        window.harness.backend->displays.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(step.shown));
        window.store().refreshDisplays();
        window.settle();
        EXPECT_GT(probe.events, before) << step.what;
        probe.walk(window.view.get());
        probe.revisit();
        EXPECT_TRUE(probe.problems.empty()) << step.what << ": " << probe.problems.front().toStdString();
        probe.problems.clear();
        // Each row of the rebuilt list is announced to clients as a new child.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(sidebar);
        for (int index = 0; index < list->childCount(); ++index) {
            QObject* row = list->child(index)->object();
            const bool announced = std::any_of(probe.heard.begin(), probe.heard.end(), [&](const auto& heard) {
                return heard.first == QAccessible::ObjectCreated && heard.second == row;
            });
            EXPECT_TRUE(announced) << step.what << ": row " << index;
        }
        // Every display row is named "name, caption" once built.
        for (size_t index = 0; index < step.shown; ++index) {
            const QString name = sidebar->displayRow(all[index].id)->spokenName();
            EXPECT_TRUE(rowNames(sidebar).contains(name)) << step.what << ": " << name.toStdString();
        }
    }
}

}  // namespace
}  // namespace lumenta

namespace lumenta {
namespace {

using test::BusClient;

// Through the desktop bridge: a display page's scroll area asked for the child
// one past its last (a client holding an index from before its scroll bar hid)
// answers the null object, and the app goes on answering.
TEST(LiveAccessibility, AClientAskingAScrollAreaForAChildPastItsEndGetsTheNullObject) {
    test::AccessibilityProbe probe;
    LUMENTA_REQUIRE_LIVE_ACCESSIBILITY(probe.live());
    BusClient client;
    ASSERT_TRUE(client.connected()) << "no accessibility bus, or the bridge's connection has another name";
    test::MainWindowRig window({test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext")});
    window.select(SidebarItem::display("ext"));
    QScrollArea* area = window.pageScrollArea();
    ASSERT_NE(area, nullptr);
    const QString path = BusClient::path(area);
    const int count = QAccessible::queryAccessibleInterface(area)->childCount();
    ASSERT_GE(count, 1);
    for (const int index : {count, count + 1, count + 100}) {
        EXPECT_EQ(client.childAt(path, index), BusClient::kNull) << index;
    }
    EXPECT_NE(client.childAt(path, 0), BusClient::kNull);
}

// Through the desktop bridge: a picker reaches a screen reader named by its
// entry and labelled by its row's title, as a label's buddy is ("Mirror",
// then "Off").
TEST(LiveAccessibility, APickerReachesTheBusLabelledByItsRowTitle) {
    test::AccessibilityProbe probe;
    LUMENTA_REQUIRE_LIVE_ACCESSIBILITY(probe.live());
    BusClient client;
    ASSERT_TRUE(client.connected()) << "no accessibility bus, or the bridge's connection has another name";
    test::MainWindowRig window({test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext")});
    window.select(SidebarItem::display("ext"));
    const struct {
        const char* picker;
        QStringList titles;
        QString name;
    } cases[] = {
        {"mirror", {QStringLiteral("Mirror")}, QStringLiteral("Off")},
        {"referenceDisplay", {QStringLiteral("Position"), QStringLiteral("of")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picker);
        auto* picker = window.view->detail()->findChild<MenuPicker*>(QString::fromLatin1(c.picker));
        ASSERT_NE(picker, nullptr);
        QStringList expected;
        for (QWidget* label : picker->titleLabels()) expected << BusClient::path(label);
        ASSERT_EQ(expected.size(), c.titles.size());
        const QStringList labels = client.labelledBy(BusClient::path(picker));
        EXPECT_EQ(labels.join(' ').toStdString(), expected.join(' ').toStdString());
        QStringList titles;
        for (const QString& label : labels) titles << client.name(label);
        EXPECT_EQ(titles.join(QStringLiteral(" | ")).toStdString(), c.titles.join(QStringLiteral(" | ")).toStdString());
        EXPECT_EQ(client.name(BusClient::path(picker)).toStdString(),
                  (c.name.isEmpty() ? picker->currentText() : c.name).toStdString());
    }
}

}  // namespace
}  // namespace lumenta
