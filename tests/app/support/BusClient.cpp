#include "tests/app/support/BusClient.h"

#include "tests/app/support/AtspiRelations.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QTest>

namespace lumenta::test {
namespace {

const QString kConnectionName = QStringLiteral("lumentaTestClient");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");

}  // namespace

BusClient::BusClient() : app_(QDBusConnection(QStringLiteral("a11y")).baseService()) {
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage address = QDBusConnection::sessionBus().call(ask);
    if (address.type() != QDBusMessage::ReplyMessage || address.arguments().isEmpty()) return;
    connection_ = QDBusConnection::connectToBus(address.arguments().front().toString(), kConnectionName);
}

BusClient::~BusClient() { QDBusConnection::disconnectFromBus(kConnectionName); }

QString BusClient::path(QObject* object) {
    return QStringLiteral("/org/a11y/atspi/accessible/") +
           QString::number(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(object)));
}

QDBusMessage BusClient::await(const QDBusMessage& call) {
    QDBusPendingCallWatcher watcher(connection_.asyncCall(call, 5000));
    const QDeadlineTimer deadline(10000);
    while (!watcher.isFinished() && !deadline.hasExpired()) QTest::qWait(10);
    return watcher.reply();
}

QString BusClient::childAt(const QString& path, int index) {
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

QStringList BusClient::labelledBy(const QString& path) {
    const QDBusMessage reply =
        await(QDBusMessage::createMethodCall(app_, path, kAccessible, QStringLiteral("GetRelationSet")));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {reply.errorMessage()};
    QStringList paths;
    for (const RelationTarget& label : labelledByTargets(reply)) paths << label.path;
    return paths;
}

QVariant BusClient::property(const QString& path, const QString& name) {
    QDBusMessage call = QDBusMessage::createMethodCall(app_, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << kAccessible << name;
    const QDBusMessage reply = await(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().front().value<QDBusVariant>().variant();
}

qint64 BusClient::number(const QString& path, const QString& method) {
    const QDBusMessage reply = await(QDBusMessage::createMethodCall(app_, path, kAccessible, method));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return -1;
    return reply.arguments().front().toLongLong();
}

}  // namespace lumenta::test
