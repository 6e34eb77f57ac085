/*
 * Checks, against a dbus-daemon started for each test, that the sleep watcher turns
 * PrepareForSleep signals into willSleep and didWake on SystemEvents only when they come from the
 * connection that owns the login1 name. It also checks that the watcher reports not listening when
 * its bus cannot be reached. Each connection is opened under its own name and disconnected by that
 * name at the end, so a later test gets fresh connections.
 */
#include "LumentaApp/QtPlatform/LogindSleepWatcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

// A private message bus for the duration of a test.
class PrivateBus {
public:
    // --print-address=1 makes the daemon write its bus address as the first line on standard
    // output. If starting or that first output takes more than 5 s, the address stays empty, and
    // the tests read that as no daemon.
    PrivateBus() {
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!daemon_.waitForStarted(5000)) return;
        if (!daemon_.waitForReadyRead(5000)) return;
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    // Waiting after terminate keeps the daemon from outliving the test that started it.
    ~PrivateBus() {
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }
    const QString& address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

// The boolean argument is true before sleep and false after waking. ASSERT_TRUE inside this void
// helper ends only the helper, not the calling test.
void sendPrepareForSleep(const QDBusConnection& connection, bool start) {
    QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                                     "PrepareForSleep");
    signal << start;
    ASSERT_TRUE(connection.send(signal));
}

TEST(LogindSleepWatcher, OnlyLogindsOwnSignalBecomesSleepAndWake) {
    PrivateBus bus;
    if (bus.address().isEmpty()) GTEST_SKIP() << "no dbus-daemon";
    QDBusConnection watcherConnection = QDBusConnection::connectToBus(bus.address(), "lumenta-watcher");
    QDBusConnection logind = QDBusConnection::connectToBus(bus.address(), "lumenta-logind");
    QDBusConnection stranger = QDBusConnection::connectToBus(bus.address(), "lumenta-stranger");
    ASSERT_TRUE(logind.interface()->registerService("org.freedesktop.login1").isValid());

    SystemEvents events;
    std::vector<std::string> seen;
    QObject::connect(&events, &SystemEvents::willSleep, [&] { seen.push_back("sleep"); });
    QObject::connect(&events, &SystemEvents::didWake, [&] { seen.push_back("wake"); });
    LogindSleepWatcher watcher(events, watcherConnection);
    ASSERT_TRUE(watcher.isListening());

    // The stranger does not own the login1 name, so its signal must add nothing; the final check
    // expects exactly sleep then wake.
    sendPrepareForSleep(stranger, true);
    sendPrepareForSleep(logind, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 5000));
    sendPrepareForSleep(logind, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() >= 2; }, 5000));
    // A short extra wait lets any late or duplicate event arrive before the exact comparison.
    QTest::qWait(50);
    EXPECT_EQ(seen, (std::vector<std::string>{"sleep", "wake"}));

    QDBusConnection::disconnectFromBus("lumenta-watcher");
    QDBusConnection::disconnectFromBus("lumenta-logind");
    QDBusConnection::disconnectFromBus("lumenta-stranger");
}

TEST(LogindSleepWatcher, WithoutABusItStaysSilent) {
    SystemEvents events;
    // Nothing listens at that path, so the connection never connects; the watcher must report not
    // listening rather than fail.
    const LogindSleepWatcher watcher(events, QDBusConnection::connectToBus(QString("unix:path=/nonexistent/bus"), "lumenta-none"));
    EXPECT_FALSE(watcher.isListening());
    QDBusConnection::disconnectFromBus("lumenta-none");
}

}  // namespace
}  // namespace lumenta
