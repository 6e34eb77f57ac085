#include "LumentaApp/MainWindow/PresetList.h"
#include "tests/app/mainwindow/PresetLibraryRig.h"
#include "tests/app/support/AccessibilityProbe.h"
#include "tests/app/support/BusClient.h"

#include <QAccessible>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// Through the desktop bridge, as a screen reader reads it: the presets list's
// length is the number of its list items, so every preset answers as one,
// also those whose rows are not made (objects of no widget, found by path).
// Runs in `app_accessibility_live`; offscreen it is skipped.

namespace lumenta {
namespace {

using test::BusClient;

constexpr uint kRoleListItem = 32;  // AT-SPI's list item
const QString kNull = QString::fromLatin1(BusClient::kNull);

// 20 presets with room for about a dozen rows: the bus carries a list of 20
// list items, each named with its place and found back by its index; the
// focused kind of button says its place. The library shrinks under a client
// holding a path to an item: the path answers nothing, the app goes on.
TEST(LiveAccessibility, ThePresetsListReachesTheBusWithAnItemPerPreset) {
    test::AccessibilityProbe probe;
    LUMENTA_REQUIRE_LIVE_ACCESSIBILITY(probe.live());
    BusClient client;
    ASSERT_TRUE(client.connected()) << "no accessibility bus, or the bridge's connection has another name";
    test::PresetLibraryRig library(20, {860, 600});
    auto* list = library.page()->findChild<PresetList*>();
    ASSERT_NE(list, nullptr);
    ASSERT_LT(list->placedRows().size(), 20u) << "every row was made: the window is too tall for this test";
    const QString path = BusClient::path(list);

    EXPECT_EQ(client.property(path, QStringLiteral("ChildCount")).toInt(), 20);
    QString last;
    for (int index = 0; index < 20; ++index) {
        SCOPED_TRACE(index);
        const QString item = client.childAt(path, index);
        ASSERT_TRUE(item.startsWith(QStringLiteral("/org/a11y/atspi/accessible/"))) << item.toStdString();
        EXPECT_EQ(client.number(item, QStringLiteral("GetRole")), kRoleListItem);
        EXPECT_EQ(client.number(item, QStringLiteral("GetIndexInParent")), index);
        EXPECT_EQ(client.property(item, QStringLiteral("Name")).toString().toStdString(),
                  QStringLiteral("Preset %1, %1 of 20").arg(index + 1).toStdString());
        last = item;
    }
    EXPECT_EQ(client.childAt(path, 20), kNull);
    PresetRow* first = list->placedRow(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(client.property(BusClient::path(first->applyButton()), QStringLiteral("Description"))
                    .toString()
                    .startsWith(QStringLiteral("1 of 20. ")));

    library.resize(5);
    library.settleFully();
    EXPECT_FALSE(client.property(last, QStringLiteral("Name")).isValid()) << "the released item's path answers nothing";
    EXPECT_EQ(client.property(path, QStringLiteral("ChildCount")).toInt(), 5);
    EXPECT_EQ(client.childAt(path, 19), kNull);
    EXPECT_EQ(client.property(client.childAt(path, 4), QStringLiteral("Name")).toString(), QStringLiteral("Preset 5, 5 of 5"));
}

}  // namespace
}  // namespace lumenta
