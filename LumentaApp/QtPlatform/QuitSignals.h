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
    // `quit` runs on the main thread for each signal; by default QCoreApplication::quit().
    explicit QuitSignals(std::function<void(int signal)> quit = {}, QObject* parent = nullptr);
    ~QuitSignals() override;

    // False when the handlers could not be installed (another instance is active,
    // or the pipe could not be made).
    bool isInstalled() const { return installed_; }

private:
    void drain();

    std::function<void(int)> quit_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool installed_ = false;
};

}  // namespace lumenta
