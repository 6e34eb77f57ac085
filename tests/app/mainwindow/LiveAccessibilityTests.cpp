#include "LumentaApp/MainWindow/Sidebar.h"
#include "LumentaApp/MainWindow/SidebarDisplayRow.h"
#include "tests/app/support/AccessibilityProbe.h"
#include "tests/app/support/MainWindowRig.h"

#include <QAccessible>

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
    if (!probe.live()) {
        // The live run sets this: there, accessibility that stays off is a failure.
        if (qEnvironmentVariableIsSet("LUMENTA_ACCESSIBILITY_LIVE")) FAIL() << "accessibility did not turn on";
        GTEST_SKIP() << "accessibility is off here (no desktop bridge)";
    }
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
