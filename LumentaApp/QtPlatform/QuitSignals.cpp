#include "LumentaApp/QtPlatform/QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lumenta {

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

// The pipe's ends while an instance is installed; the write end is what the handler uses.
volatile sig_atomic_t writeEnd = -1;
int readEnd = -1;
struct sigaction previous[kSignals.size()];

extern "C" void onQuitSignal(int signal) {
    const int saved = errno;
    const int fd = writeEnd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        // Non-blocking: when the pipe is full, a quit is already on its way.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

bool setFlags(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void(int)> quit, QObject* parent)
    : QObject(parent), quit_(quit ? std::move(quit) : [](int) { QCoreApplication::quit(); }) {
    if (writeEnd >= 0) return;  // another instance owns the signals
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
    if (!setFlags(fds[0]) || !setFlags(fds[1])) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    readEnd = fds[0];
    writeEnd = fds[1];

    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &previous[i]);

    notifier_ = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { drain(); });
    installed_ = true;
}

QuitSignals::~QuitSignals() {
    if (!installed_) return;
    for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
    notifier_.reset();
    const int fd = writeEnd;
    writeEnd = -1;
    ::close(fd);
    ::close(readEnd);
    readEnd = -1;
}

void QuitSignals::drain() {
    unsigned char bytes[16];
    ssize_t count;
    while ((count = ::read(readEnd, bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < count; ++i) quit_(bytes[i]);
}

}  // namespace lumenta
