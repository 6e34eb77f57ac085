#include "LumentaApp/Shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lumenta {

namespace {

// A request is one short line; anything longer is no request of ours.
constexpr qsizetype kLongestLine = 32;
// A connection that has not said its line by then is dropped.
constexpr int kRequestTimeoutMilliseconds = 2000;
// Between two tries while the running copy launches or quits.
constexpr unsigned long kRetryMilliseconds = 100;
// Connections waiting to be accepted.
constexpr int kBacklog = 8;

// The address of a socket path; false when the path does not fit one.
bool addressOf(const QString& path, sockaddr_un& address) {
    const QByteArray bytes = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (bytes.isEmpty() || static_cast<size_t>(bytes.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

// Whether the other end of a local connection is a process of this user.
bool isSameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
    return peer.uid == ::geteuid();
}

// One accepted connection: reads its line (until the timeout), answers the one
// request it may hold, and ends. It deletes itself once over.
class InstanceConnection final : public QObject {
public:
    InstanceConnection(int fd, const SingleInstance::Show& show, QObject* parent)
        : QObject(parent), fd_(fd), show_(show), notifier_(new QSocketNotifier(fd, QSocketNotifier::Read, this)) {
        connect(notifier_, &QSocketNotifier::activated, this, [this] { read(); });
        QTimer::singleShot(kRequestTimeoutMilliseconds, this, [this] { finish(); });
    }
    ~InstanceConnection() override { close(); }
    InstanceConnection(const InstanceConnection&) = delete;
    InstanceConnection& operator=(const InstanceConnection&) = delete;

    // Closes the connection unanswered (or after its answer); the object goes later.
    void finish() {
        close();
        deleteLater();
    }

private:
    void close() {
        if (fd_ < 0) return;
        notifier_->setEnabled(false);
        ::close(fd_);
        fd_ = -1;
    }

    void read() {
        if (fd_ < 0) return;
        char bytes[kLongestLine];
        const ssize_t count = ::recv(fd_, bytes, static_cast<size_t>(kLongestLine - line_.size()), 0);
        if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // Closed by the other end, or broken, before a whole line.
        if (count <= 0) return finish();
        line_.append(bytes, count);
        if (!line_.contains('\n')) {
            if (line_.size() >= kLongestLine) finish();
            return;
        }
        // The one request served; anything else is dropped unanswered.
        if (line_ == SingleInstance::kShowRequest && show_) {
            const char* reply = show_() ? SingleInstance::kShownAnswer : SingleInstance::kRunningAnswer;
            // A few bytes on a fresh local connection: sent whole, or the asker is gone.
            if (fd_ >= 0) (void)::send(fd_, reply, std::strlen(reply), MSG_NOSIGNAL);
        }
        finish();
    }

    int fd_;
    const SingleInstance::Show& show_;
    QSocketNotifier* notifier_;
    QByteArray line_;
};

}  // namespace

SingleInstance::SingleInstance(std::filesystem::path dataFolder, QString socketFolder, QObject* parent)
    : QObject(parent), dataFolder_(std::move(dataFolder)) {
    if (socketFolder.isEmpty()) socketFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without a runtime folder the socket lives beside the lock.
    if (socketFolder.isEmpty()) socketFolder = QFile::decodeName(dataFolder_.c_str());
    socketPath_ = socketPath(dataFolder_, socketFolder);
    guardPath_ = std::filesystem::path(QFile::encodeName(socketPath_ + QStringLiteral(".lock")).toStdString());
}

SingleInstance::~SingleInstance() {
    stopServing();
    unlock();
}

QString SingleInstance::socketPath(const std::filesystem::path& dataFolder, const QString& socketFolder) {
    std::error_code code;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(dataFolder), code);
    if (code) canonical = dataFolder;
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(canonical.string()), QCryptographicHash::Sha256).toHex();
    return socketFolder + QStringLiteral("/lumenta-") + QString::fromLatin1(digest.left(16));
}

SingleInstance::Lock SingleInstance::tryLock(const std::filesystem::path& path, int& fd, QString& error) {
    // Never through a link, never a FIFO or a device in the file's place.
    const int opened = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (opened < 0) {
        error = errno == ELOOP ? QStringLiteral("it is a symbolic link") : QString::fromLocal8Bit(std::strerror(errno));
        return Lock::unavailable;
    }
    struct stat info {};
    if (::fstat(opened, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(opened);
        error = QStringLiteral("it is not a regular file");
        return Lock::unavailable;
    }
    if (::flock(opened, LOCK_EX | LOCK_NB) == 0) {
        fd = opened;
        return Lock::taken;
    }
    const int failure = errno;
    ::close(opened);
    if (failure == EWOULDBLOCK) return Lock::held;
    error = QString::fromLocal8Bit(std::strerror(failure));
    return Lock::unavailable;
}

void SingleInstance::unlock() {
    for (int* fd : {&lockFd_, &guardFd_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

SingleInstance::Outcome SingleInstance::start(Show show, std::chrono::milliseconds patience) {
    const QDeadlineTimer deadline(patience);
    const std::filesystem::path lockFile = dataFolder_ / kLockFileName;
    for (;;) {
        QString why;
        Lock folder = Lock::unavailable;
        std::error_code code;
        std::filesystem::create_directories(dataFolder_, code);
        if (code) why = QString::fromStdString(code.message());
        else folder = tryLock(lockFile, lockFd_, why);
        // The folder's lock held is answer enough; else the socket's name is
        // locked too (a copy whose folder was made again holds only that one).
        Lock guard = Lock::held;
        if (folder != Lock::held) {
            QString ignored;
            guard = tryLock(guardPath_, guardFd_, ignored);
        }
        if (folder != Lock::held && guard != Lock::held) {
            if (folder != Lock::taken) {
                const QString file = QFile::decodeName(lockFile.c_str());
                warning_ = guard == Lock::taken
                               ? QStringLiteral("Cannot lock %1 (%2); until it is removed, only launches that share "
                                                "this session’s runtime folder will find this copy.")
                                     .arg(file, why)
                               : QStringLiteral("Cannot lock %1 (%2); this copy runs unguarded, and another one over "
                                                "the same data folder would not be noticed.")
                                     .arg(file, why);
            }
            if (folder == Lock::taken || guard == Lock::taken) {
                show_ = std::move(show);
                listen();
                return Outcome::running;
            }
            // Locked by nobody: a copy that could lock nothing either may still listen.
            const auto wait = std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0));
            if (const std::optional<QByteArray> reply = requestShow(wait)) {
                warning_.clear();
                if (*reply == kShownAnswer) return Outcome::shownElsewhere;
                if (*reply == kRunningAnswer) return Outcome::runningElsewhere;
            }
            show_ = std::move(show);
            listen();
            return Outcome::unguarded;
        }
        // Another copy runs over the folder: this launch holds nothing and asks it.
        unlock();
        const auto wait = std::chrono::milliseconds(std::max<qint64>(deadline.remainingTime(), 0));
        if (const std::optional<QByteArray> reply = requestShow(wait)) {
            if (*reply == kShownAnswer) return Outcome::shownElsewhere;
            if (*reply == kRunningAnswer) return Outcome::runningElsewhere;
        }
        if (deadline.hasExpired()) return Outcome::unanswered;
        QThread::msleep(kRetryMilliseconds);
    }
}

std::optional<QByteArray> SingleInstance::requestShow(std::chrono::milliseconds wait) const {
    sockaddr_un address{};
    if (!addressOf(socketPath_, address)) return std::nullopt;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // A local connect completes at once, or fails: not listening (yet, or any
    // more), or too many launches asking at once. Each is asked again later.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return std::nullopt;
    const size_t requestLength = std::strlen(kShowRequest);
    if (::send(fd, kShowRequest, requestLength, MSG_NOSIGNAL) != static_cast<ssize_t>(requestLength)) {
        return std::nullopt;
    }
    const QDeadlineTimer deadline(wait);
    QByteArray reply;
    while (!reply.contains('\n') && reply.size() < kLongestLine) {
        pollfd readable{.fd = fd, .events = POLLIN, .revents = 0};
        const int ready = ::poll(&readable, 1, static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char bytes[kLongestLine];
        const ssize_t count = ::recv(fd, bytes, static_cast<size_t>(kLongestLine - reply.size()), 0);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) break;
        reply.append(bytes, count);
    }
    if (!reply.endsWith('\n')) return std::nullopt;
    return reply;
}

void SingleInstance::listen() {
    const auto fail = [](const char* why) {
        std::fprintf(stderr, "Lumenta: Another launch could not reach this copy: %s\n", why);
        std::fflush(stderr);
    };
    sockaddr_un address{};
    if (!addressOf(socketPath_, address)) return fail("the socket's path is too long");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(std::strerror(errno));
    // Readable and writable by this user only, from the moment it exists.
    ::fchmod(fd, 0600);
    // The socket's name is ours (or nobody's to lock): a socket file still
    // there is a dead copy's.
    ::unlink(address.sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, kBacklog) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(std::strerror(error));
    }
    listenFd_ = fd;
    listening_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, &SingleInstance::accept);
}

void SingleInstance::stopServing() {
    if (listenFd_ < 0) return;
    listening_->setEnabled(false);
    delete listening_;
    listening_ = nullptr;
    ::close(listenFd_);
    listenFd_ = -1;
    sockaddr_un address{};
    if (addressOf(socketPath_, address)) ::unlink(address.sun_path);
    for (InstanceConnection* connection : findChildren<InstanceConnection*>(Qt::FindDirectChildrenOnly)) {
        connection->finish();
    }
}

void SingleInstance::accept() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        if (!isSameUser(fd)) {
            ::close(fd);
            continue;
        }
        // Owned by this object, so that it goes when serving stops.
        new InstanceConnection(fd, show_, this);
    }
}

QString SingleInstance::sentence(Outcome outcome) {
    switch (outcome) {
        case Outcome::shownElsewhere:
            return QStringLiteral("Lumenta is already running; its window was brought forward.");
        case Outcome::runningElsewhere:
            return QStringLiteral("Lumenta is already running.");
        case Outcome::unanswered:
            return QStringLiteral("Lumenta is already running but did not answer; no second copy was started.");
        case Outcome::running:
        case Outcome::unguarded:
            break;
    }
    return {};
}

}  // namespace lumenta
