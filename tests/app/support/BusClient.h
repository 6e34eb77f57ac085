#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QVariant>

class QDBusMessage;
class QObject;

namespace lumenta::test {

// A client that asks the app over the accessibility bus, as a screen reader
// does, while the app's event loop answers: the calls go out on a connection
// of their own and each answer is awaited with the loop running. Only in the
// live run (a session with the accessibility bus).
class BusClient {
public:
    // Asks this process's own bridge (Qt names its connection "a11y").
    BusClient();
    ~BusClient();
    BusClient(const BusClient&) = delete;
    BusClient& operator=(const BusClient&) = delete;

    // Connected to the bus, and the app's bridge found on it.
    bool connected() const { return connection_.isConnected() && !app_.isEmpty(); }

    // The bus path of an object of the app.
    static QString path(QObject* object);
    static constexpr const char* kNull = "/org/a11y/atspi/null";

    // The path of the child at `index` of the object at `path`, as the bridge
    // answers; the error text when the call fails.
    QString childAt(const QString& path, int index);
    // The paths of the objects the object at `path` is labelled by.
    QStringList labelledBy(const QString& path);
    // A property of the object's Accessible interface; invalid when the call fails.
    QVariant property(const QString& path, const QString& name);
    QString name(const QString& path) { return property(path, QStringLiteral("Name")).toString(); }
    // A method of the Accessible interface answering a number; -1 when it fails.
    qint64 number(const QString& path, const QString& method);

private:
    QDBusMessage await(const QDBusMessage& call);

    QString app_;
    QDBusConnection connection_{QString()};
};

}  // namespace lumenta::test
