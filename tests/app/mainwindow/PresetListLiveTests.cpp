#include "LumentaApp/MainWindow/PresetList.h"
#include "tests/app/mainwindow/PresetLibraryRig.h"
#include "tests/app/support/AccessibilityProbe.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// Through the desktop bridge, as a screen reader reads it: the presets list's
// length is the number of its list items, so every preset answers as one,
// also those whose rows are not made (objects of no widget, found by path).
// Runs in `app_accessibility_live`; offscreen it is skipped.

namespace lumenta {
namespace {

constexpr uint kRoleListItem = 32;  // AT-SPI's list item
const QString kNull = QStringLiteral("/org/a11y/atspi/null");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");

// A client on the accessibility bus; each answer is awaited with the app's loop running.
class ReaderClient {
public:
    explicit ReaderClient(QString app) : app_(std::move(app)) {
        QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                          QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        const QDBusMessage address = QDBusConnection::sessionBus().call(ask);
        if (address.type() != QDBusMessage::ReplyMessage || address.arguments().isEmpty()) return;
        connection_ = QDBusConnection::connectToBus(address.arguments().front().toString(), QStringLiteral("readerClient"));
    }
    ~ReaderClient() { QDBusConnection::disconnectFromBus(QStringLiteral("readerClient")); }

    bool connected() const { return connection_.isConnected(); }

    // An Accessible property of the object at `path`; invalid when the call fails.
    QVariant property(const QString& path, const QString& name) {
        QDBusMessage call = QDBusMessage::createMethodCall(app_, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("Get"));
        call << kAccessible << name;
        const QDBusMessage reply = await(call);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return reply.arguments().front().value<QDBusVariant>().variant();
    }
    QString childAt(const QString& path, int index) {
        QDBusMessage call = QDBusMessage::createMethodCall(app_, path, kAccessible, QStringLiteral("GetChildAtIndex"));
        call << index;
        const QDBusMessage reply = await(call);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return reply.errorMessage();
        const auto argument = reply.arguments().front().value<QDBusArgument>();
        QString service;
        QDBusObjectPath object;
        argument.beginStructure();
        argument >> service >> object;
        argument.endStructure();
        return object.path();
    }
    // A method of the Accessible interface answering a number; -1 when it fails.
    qint64 number(const QString& path, const QString& method) {
        const QDBusMessage reply = await(QDBusMessage::createMethodCall(app_, path, kAccessible, method));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return -1;
        return reply.arguments().front().toLongLong();
    }

private:
    QDBusMessage await(const QDBusMessage& call) {
        QDBusPendingCallWatcher watcher(connection_.asyncCall(call, 5000));
        const QDeadlineTimer deadline(10000);
        while (!watcher.isFinished() && !deadline.hasExpired()) QTest::qWait(10);
        return watcher.reply();
    }

    QString app_;
    QDBusConnection connection_{QString()};
};

QString busPath(QObject* object) {
    return QStringLiteral("/org/a11y/atspi/accessible/") +
           QString::number(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(object)));
}

// 20 presets with room for about a dozen rows: the bus carries a list of 20
// list items, each named with its place and found back by its index; the
// focused kind of button says its place. The library shrinks under a client
// holding a path to an item: the path answers nothing, the app goes on.
TEST(LiveAccessibility, ThePresetsListReachesTheBusWithAnItemPerPreset) {
    test::AccessibilityProbe probe;
    if (!probe.live()) {
        if (qEnvironmentVariableIsSet("LUMENTA_ACCESSIBILITY_LIVE")) FAIL() << "accessibility did not turn on";
        GTEST_SKIP() << "accessibility is off here (no desktop bridge)";
    }
    const QDBusConnection bridge(QStringLiteral("a11y"));
    ASSERT_TRUE(bridge.isConnected()) << "the bridge's connection has another name";
    ReaderClient client(bridge.baseService());
    ASSERT_TRUE(client.connected());
    test::PresetLibraryRig library(20, {860, 600});
    auto* list = library.page()->findChild<PresetList*>();
    ASSERT_NE(list, nullptr);
    ASSERT_LT(list->placedRows().size(), 20u) << "every row was made: the window is too tall for this test";
    const QString path = busPath(list);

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
    EXPECT_TRUE(client.property(busPath(first->applyButton()), QStringLiteral("Description"))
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
