#include "LumentaApp/Shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumenta {

namespace {

// A request is one short line; anything longer is no request of ours.
constexpr qint64 kLongestLine = 32;
// A connection that has not said its line by then is dropped.
constexpr int kRequestTimeoutMilliseconds = 2000;
// Between two tries while the running copy launches or quits.
constexpr unsigned long kRetryMilliseconds = 100;

// Whether the other end of a local connection is a process of this user.
bool isSameUser(const QLocalSocket& connection) {
    const qintptr fd = connection.socketDescriptor();
    if (fd < 0) return false;
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
    return peer.uid == ::geteuid();
}

}  // namespace

SingleInstance::SingleInstance(std::filesystem::path dataFolder, QString socketFolder, QObject* parent)
    : QObject(parent), dataFolder_(std::move(dataFolder)) {
    if (socketFolder.isEmpty()) socketFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without a runtime folder the socket lives beside the lock.
    if (socketFolder.isEmpty()) socketFolder = QFile::decodeName(dataFolder_.c_str());
    socketPath_ = socketPath(dataFolder_, socketFolder);
}

SingleInstance::~SingleInstance() {
    stopServing();
    if (lockFd_ >= 0) ::close(lockFd_);
}

QString SingleInstance::socketPath(const std::filesystem::path& dataFolder, const QString& socketFolder) {
    std::error_code code;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(dataFolder), code);
    if (code) canonical = dataFolder;
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(canonical.string()), QCryptographicHash::Sha256).toHex();
    return socketFolder + QStringLiteral("/lumenta-") + QString::fromLatin1(digest.left(16));
}

SingleInstance::Lock SingleInstance::tryLock() {
    std::error_code code;
    std::filesystem::create_directories(dataFolder_, code);
    if (code) return Lock::unavailable;
    const std::filesystem::path file = dataFolder_ / kLockFileName;
    // Never through a link, never a FIFO or a device in the file's place.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0) return Lock::unavailable;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Lock::unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lockFd_ = fd;
        return Lock::taken;
    }
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? Lock::held : Lock::unavailable;
}

SingleInstance::Outcome SingleInstance::start(Show show, std::chrono::milliseconds patience) {
    const QDeadlineTimer deadline(patience);
    for (;;) {
        switch (tryLock()) {
            case Lock::taken:
                show_ = std::move(show);
                listen();
                return Outcome::running;
            case Lock::unavailable:
                return Outcome::unguarded;
            case Lock::held:
                break;
        }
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
    const QDeadlineTimer deadline(wait);
    const auto remaining = [&] { return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)); };
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(remaining())) return std::nullopt;
    socket.write(kShowRequest);
    if (!socket.waitForBytesWritten(remaining())) return std::nullopt;
    QByteArray reply;
    while (!reply.contains('\n') && reply.size() < kLongestLine) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(remaining())) break;
        reply += socket.read(kLongestLine - reply.size());
    }
    if (!reply.endsWith('\n')) return std::nullopt;
    return reply;
}

void SingleInstance::listen() {
    server_ = new QLocalServer(this);
    // Readable and writable by this user only.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is ours: a socket file still there is a dead copy's.
    QLocalServer::removeServer(socketPath_);
    if (!server_->listen(socketPath_)) {
        std::fprintf(stderr, "Lumenta: Another launch could not reach this copy: %s\n",
                     server_->errorString().toUtf8().constData());
        std::fflush(stderr);
        delete server_;
        server_ = nullptr;
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

void SingleInstance::stopServing() {
    if (!server_) return;
    server_->close();
    delete server_;
    server_ = nullptr;
}

void SingleInstance::accept() {
    while (server_ && server_->hasPendingConnections()) {
        QLocalSocket* connection = server_->nextPendingConnection();
        // Owned by this object, so that it goes when serving stops.
        connection->setParent(this);
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        if (!isSameUser(*connection)) {
            connection->abort();
            connection->deleteLater();
            continue;
        }
        QTimer::singleShot(kRequestTimeoutMilliseconds, connection, [connection] { connection->abort(); });
        connect(connection, &QLocalSocket::readyRead, this, [this, connection] { answer(connection); });
        if (connection->bytesAvailable() > 0) answer(connection);
    }
}

void SingleInstance::answer(QLocalSocket* connection) {
    if (connection->property("answered").toBool()) return;
    QByteArray line = connection->property("line").toByteArray();
    line += connection->read(kLongestLine - line.size());
    if (!line.contains('\n')) {
        if (line.size() >= kLongestLine) connection->abort();
        else connection->setProperty("line", line);
        return;
    }
    connection->setProperty("answered", true);
    // The one request served; anything else is dropped unanswered.
    if (line != kShowRequest || !show_) {
        connection->abort();
        return;
    }
    connection->write(show_() ? kShownAnswer : kRunningAnswer);
    connection->disconnectFromServer();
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
