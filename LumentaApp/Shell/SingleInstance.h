#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

class QSocketNotifier;

namespace lumenta {

// One running app per data folder. The copy that runs holds an advisory lock on
// a file in its data folder for as long as it lives (the kernel lets go of it
// when the process ends, however it ends, so a copy that died blocks nothing)
// and listens on a local socket named after that folder. A later launch over
// the same folder finds the lock taken and asks the running copy, over the
// socket, to show its main window instead of running a second copy beside it.
// Copies over different data folders never meet. The socket is a plain Unix
// stream socket, so the app needs no network library to launch.
//
// A second lock, on a file beside the socket, guards the socket's name: only
// its holder listens there. It also keeps one copy per folder where the
// folder's own lock cannot: a lock file that cannot be opened (a folder, a
// link, another user's file) or a data folder removed and made again under a
// running copy, whose lock then sits on a file no longer in the folder.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        // This process holds the folder: it is the one copy that runs.
        running,
        // Another copy runs over the folder and showed its main window.
        shownElsewhere,
        // Another copy runs over the folder; its main window could not be shown.
        runningElsewhere,
        // Another copy holds the folder but did not answer in time.
        unanswered,
        // Neither the folder nor the socket's name could be locked: this
        // process runs unguarded (warning() says why).
        unguarded,
    };

    // What the running copy does for a request; true when its main window is shown.
    using Show = std::function<bool()>;

    // The lock file's name inside the data folder.
    static constexpr const char* kLockFileName = "instance.lock";
    // The one request the socket serves, and its answers.
    static constexpr const char* kShowRequest = "show\n";
    static constexpr const char* kShownAnswer = "shown\n";
    static constexpr const char* kRunningAnswer = "running\n";

    // Over the data folder; the socket goes in `socketFolder` (by default the
    // user's runtime folder), under a name made from the folder's path.
    explicit SingleInstance(std::filesystem::path dataFolder, QString socketFolder = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The local socket's path for a data folder: "lumenta-" and a digest of the
    // folder's canonical path, inside the socket folder.
    static QString socketPath(const std::filesystem::path& dataFolder, const QString& socketFolder);

    // Takes the folder, or asks the copy holding it to show its main window.
    // A copy that is still launching or quitting (its socket not listening, or
    // closed without an answer) is asked again until `patience` runs out; one
    // that quits meanwhile leaves the folder to this process. Once running,
    // this process serves show requests with `show` until stopServing().
    Outcome start(Show show, std::chrono::milliseconds patience = std::chrono::seconds(10));

    // Stops answering (at quit): a launch from now on waits for the lock.
    void stopServing();

    // For a process that runs (running or unguarded) without the data
    // folder's lock: the one line, without the program's prefix, that says
    // which file could not be locked and why. Empty otherwise.
    QString warning() const { return warning_; }

    // The one line (without the program's prefix) a launch that does not run
    // says on standard error; empty for running and unguarded.
    static QString sentence(Outcome outcome);

private:
    enum class Lock { taken, held, unavailable };
    // Locks the file at `path` (made when missing; never through a link, never
    // anything but a regular file) into `fd`; `error` says why it could not.
    static Lock tryLock(const std::filesystem::path& path, int& fd, QString& error);
    void unlock();
    // Asks the copy holding the lock; the answer line, or nothing when none came.
    std::optional<QByteArray> requestShow(std::chrono::milliseconds wait) const;
    void listen();
    void accept();

    std::filesystem::path dataFolder_;
    QString socketPath_;
    Show show_;
    // The lock file beside the socket.
    std::filesystem::path guardPath_;
    int lockFd_ = -1;
    int guardFd_ = -1;
    QString warning_;
    // The listening socket while serving.
    int listenFd_ = -1;
    QSocketNotifier* listening_ = nullptr;
};

}  // namespace lumenta
