#include "tests/app/atspi/BusListener.h"

#include "tests/app/support/AtspiRelations.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QTest>
#include <QWidget>

#include <memory>

namespace lumenta::test {
namespace {

const QString kConnection = QStringLiteral("busListener");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRegistryPath = QStringLiteral("/org/a11y/atspi/registry");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");

// What Orca 43 asks the registry for: the bridge sends these and nothing else.
const char* const kReaderEvents[] = {
    "focus:",
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
    "object:property-change:accessible-value",
    "object:text-caret-moved",
    "object:text-changed:delete",
    "object:text-changed:insert",
    "object:active-descendant-changed",
    "object:children-changed:add",
    "object:children-changed:remove",
    "object:state-changed:active",
    "object:state-changed:busy",
    "object:state-changed:focused",
    "object:state-changed:showing",
    "object:state-changed:checked",
    "object:state-changed:pressed",
    "object:state-changed:indeterminate",
    "object:state-changed:expanded",
    "object:state-changed:selected",
    "object:state-changed:sensitive",
    "object:text-attributes-changed",
    "object:text-selection-changed",
    "object:selection-changed",
    "object:value-changed",
    "object:column-reordered",
    "object:row-reordered",
    "window:activate",
    "window:deactivate",
    "window:create",
    "window:destroy",
};

const char* const kEventInterfaces[] = {"org.a11y.atspi.Event.Object", "org.a11y.atspi.Event.Window",
                                        "org.a11y.atspi.Event.Focus"};

// The object the marker events come from: a window never shown, renamed.
QWidget& markerWidget() {
    static auto* widget = [] {
        auto* made = new QWidget;
        made->setObjectName(QStringLiteral("busListenerMarker"));
        return made;
    }();
    return *widget;
}

QString pathOf(QWidget& widget) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&widget);
    return QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(iface));
}

}  // namespace

BusListener::BusListener() {
    QDBusMessage address = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                          QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(address);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
    connection_ = QDBusConnection::connectToBus(reply.arguments().front().toString(), kConnection);
    if (!connection_.isConnected()) return;
    for (const char* interface : kEventInterfaces) {
        connection_.connect(QString(), QString(), QString::fromLatin1(interface), QString(), this,
                            SLOT(receive(QDBusMessage)));
    }
    for (const char* event : kReaderEvents) {
        ask(kRegistry, kRegistryPath, kRegistry, QStringLiteral("RegisterEvent"),
            {QString::fromLatin1(event), QStringList(), QString()});
    }
    // The bridge learns of the listener from the registry, in its own time.
    ready_ = awaitMarker(20000);
    heard.clear();
}

BusListener::~BusListener() {
    if (connection_.isConnected()) {
        for (const char* event : kReaderEvents)
            connection_.call(QDBusMessage::createMethodCall(kRegistry, kRegistryPath, kRegistry,
                                                            QStringLiteral("DeregisterEvent"))
                             << QString::fromLatin1(event));
    }
    QDBusConnection::disconnectFromBus(kConnection);
}

void BusListener::settle() {
    if (!ready_) return;
    // What the app has queued for itself (deferred work, posted events) goes first.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    awaitMarker(20000);
}

bool BusListener::awaitMarker(int timeoutMs) {
    QWidget& marker = markerWidget();
    const QString path = pathOf(marker);
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QString name = QStringLiteral("marker %1").arg(++marker_);
        // Straight to the bridge: the app's own thinning of events is not asked.
        const QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
        marker.setAccessibleName(name);
        QAccessible::installUpdateHandler(handler);
        const QDeadlineTimer round(500);
        while (!round.hasExpired()) {
            QTest::qWait(10);
            for (auto it = heard.begin(); it != heard.end(); ++it) {
                if (it->path != path) continue;
                appService_ = it->service;
                // The marker's own events are no part of what the test hears.
                std::erase_if(heard, [&](const Heard& each) { return each.path == path; });
                return true;
            }
        }
    }
    return false;
}

void BusListener::receive(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    Heard event{.kind = message.member(), .service = message.service(), .path = message.path()};
    if (arguments.size() >= 2) {
        event.detail = arguments.at(0).toString();
        event.detail1 = arguments.at(1).toInt();
    }
    heard.push_back(event);
}

QDBusMessage BusListener::ask(const QString& service, const QString& path, const QString& interface,
                              const QString& method, const QList<QVariant>& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    // The app answers on its own event loop, which must run meanwhile.
    QDBusPendingCallWatcher watcher(connection_.asyncCall(call, 10000));
    const QDeadlineTimer deadline(15000);
    while (!watcher.isFinished() && !deadline.hasExpired()) QTest::qWait(5);
    return watcher.reply();
}

uint32_t BusListener::role(const Heard& heard) {
    const QDBusMessage reply = ask(heard.service, heard.path, kAccessible, QStringLiteral("GetRole"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return 0;
    return reply.arguments().front().toUInt();
}

QString BusListener::name(const Heard& heard) {
    const QDBusMessage reply = ask(heard.service, heard.path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().front().value<QDBusVariant>().variant().toString();
}

bool BusListener::hasState(const Heard& heard, int state) {
    const QDBusMessage reply = ask(heard.service, heard.path, kAccessible, QStringLiteral("GetState"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    QList<uint> words;
    reply.arguments().front().value<QDBusArgument>() >> words;
    const int word = state / 32;
    return word < words.size() && (words.at(word) & (1u << (state % 32))) != 0;
}

BusListener::Heard BusListener::at(QWidget* widget) const {
    return {.service = appService_, .path = widget ? pathOf(*widget) : QString()};
}

QStringList BusListener::interfaces(const Heard& heard) {
    const QDBusMessage reply = ask(heard.service, heard.path, kAccessible, QStringLiteral("GetInterfaces"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    const QVariant answer = reply.arguments().front();
    if (answer.userType() != qMetaTypeId<QDBusArgument>()) return answer.toStringList();
    QStringList names;
    answer.value<QDBusArgument>() >> names;
    return names;
}

QString BusListener::text(const Heard& heard) {
    const QString textInterface = QStringLiteral("org.a11y.atspi.Text");
    const QDBusMessage count = ask(heard.service, heard.path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("Get"), {textInterface, QStringLiteral("CharacterCount")});
    if (count.type() != QDBusMessage::ReplyMessage || count.arguments().isEmpty()) return {};
    const int characters = count.arguments().front().value<QDBusVariant>().variant().toInt();
    const QDBusMessage reply =
        ask(heard.service, heard.path, textInterface, QStringLiteral("GetText"), {0, characters});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return reply.arguments().front().toString();
}

QStringList BusListener::labelledBy(const Heard& heard) {
    const QDBusMessage reply = ask(heard.service, heard.path, kAccessible, QStringLiteral("GetRelationSet"));
    QStringList names;
    for (const RelationTarget& label : labelledByTargets(reply))
        names << name({.service = label.service, .path = label.path});
    return names;
}

}  // namespace lumenta::test
