#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class QDBusMessage;
class QWidget;

namespace lumenta::test {

// A screen reader's ear on the accessibility bus, in the test's own process: a
// second connection to the bus that asks the registry for the events a reader
// asks for (the bridge sends only those), hears what the app's bridge sends and
// asks the bridge about an event's object as a reader does (role, name,
// states). Only in the live run (a session with the accessibility bus).
class BusListener final : public QObject {
    Q_OBJECT
public:
    struct Heard {
        QString kind;    // the signal: StateChanged, PropertyChange, ChildrenChanged, Focus…
        QString detail;  // "showing", "focused", "accessible-name"…
        int detail1 = 0;
        QString service;
        QString path;
    };

    BusListener();
    ~BusListener() override;
    BusListener(const BusListener&) = delete;
    BusListener& operator=(const BusListener&) = delete;

    // Connected, the events asked for and the app's bridge sending them.
    bool ready() const { return ready_; }
    // Runs the event loop until what the app sent so far has arrived: a marker
    // event of its own is sent and awaited.
    void settle();

    // This process's own widget as the bus knows it (its bridge's bus name and
    // the widget's path), to be asked as an event's object is.
    Heard at(QWidget* widget) const;

    // Asked of the event's object over the bus; an empty answer when it is gone.
    uint32_t role(const Heard& heard);
    QString name(const Heard& heard);
    bool hasState(const Heard& heard, int state);
    // The interfaces it offers ("org.a11y.atspi.Text"…).
    QStringList interfaces(const Heard& heard);
    // Its whole text, asked as a reader asks: the character count, then the
    // text up to it.
    QString text(const Heard& heard);
    // The names of the objects it is labelled by, in order.
    QStringList labelledBy(const Heard& heard);

    std::vector<Heard> heard;

    // AT-SPI roles and states (atspi-constants.h).
    static constexpr uint32_t kRoleAlert = 2;
    static constexpr uint32_t kRoleNotification = 101;
    static constexpr uint32_t kRolePushButton = 43;
    static constexpr uint32_t kRoleComboBox = 11;
    static constexpr uint32_t kRoleRadioButton = 44;
    static constexpr int kStateFocused = 12;
    static constexpr int kStateChecked = 4;
    static constexpr int kStateSelected = 23;

private slots:
    void receive(const QDBusMessage& message);

private:
    QDBusMessage ask(const QString& service, const QString& path, const QString& interface, const QString& method,
                     const QList<QVariant>& arguments = {});
    bool awaitMarker(int timeoutMs);

    QDBusConnection connection_{QString()};
    bool ready_ = false;
    int marker_ = 0;
    // The bus name the marker's events came from: this process's bridge.
    QString appService_;
};

}  // namespace lumenta::test
