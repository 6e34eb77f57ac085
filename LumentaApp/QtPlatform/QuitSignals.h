#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace lumenta {

// Turns SIGTERM, SIGINT and SIGHUP (logout, a service manager, Ctrl+C, a closed
// terminal) into an orderly quit on the main thread, so the app's shutdown runs
// instead of the process dying with displays left off or dimmed. The signal
// handler only writes a byte to a pipe; the main loop reads it and quits. One
// instance at a time; the previous handlers come back when it goes.
class QuitSignals final : public QObject {
    Q_OBJECT
public:
    // Catches the signals from now on, before any Qt object exists: what arrives
    // before an instance is made waits in the pipe for it. Call first thing in
    // main; an instance catches them itself otherwise.
    static void catchEarly();
    // Waits until a caught signal is waiting in the pipe (without taking it);
    // false when none came within the time. For tests of the launch.
    static bool waitForSignal(int milliseconds);

    // `quit` runs on the main thread for each signal; by default QCoreApplication::quit().
    explicit QuitSignals(std::function<void(int signal)> quit = {}, QObject* parent = nullptr);
    ~QuitSignals() override;

    // False when the handlers could not be installed (another instance is active,
    // or the pipe could not be made).
    bool isInstalled() const { return installed_; }

    // Hands the signals already waiting to `quit` now, without the event loop.
    void deliverPending();

private:
    std::function<void(int)> quit_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool installed_ = false;
};

}  // namespace lumenta
