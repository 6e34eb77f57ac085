/*
 * Routes SIGTERM, SIGINT and SIGHUP through a non-blocking socket pair. The handler writes each
 * signal number as a byte, and a QSocketNotifier on the read end lets the main loop read those
 * bytes and call the quit callback once per byte. File-level globals hold the pair, so only one
 * instance owns it at a time, and that instance takes over any pair that catchEarly already made.
 * Its destructor restores the old handlers and closes both ends.
 */
#include "LumentaApp/QtPlatform/QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lumenta {

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

// The pipe's ends while an instance is installed; the write end is what the handler uses.
volatile sig_atomic_t writeEnd = -1;
int readEnd = -1;
struct sigaction previous[kSignals.size()];
// Whether an instance has taken the pipe over.
bool owned = false;

extern "C" void onQuitSignal(int signal) {
    // The write can change errno while the interrupted code may still be reading it, so the
    // handler puts errno back before returning.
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
    // O_NONBLOCK keeps the handler from stalling on a full buffer and lets deliverPending's read
    // loop stop once the pair is empty; FD_CLOEXEC keeps both ends out of exec'd child processes.
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

void QuitSignals::catchEarly() {
    // If the signals are already caught, a second call keeps the existing pair and the handlers
    // saved the first time.
    if (writeEnd >= 0) return;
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
}

bool QuitSignals::waitForSignal(int milliseconds) {
    if (readEnd < 0) return false;
    pollfd entry{.fd = readEnd, .events = POLLIN, .revents = 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, milliseconds);
        if (ready < 0 && errno == EINTR) continue;
        return ready > 0;
    }
}

QuitSignals::QuitSignals(std::function<void(int)> quit, QObject* parent)
    : QObject(parent), quit_(quit ? std::move(quit) : [](int) { QCoreApplication::quit(); }) {
    if (owned) return;  // another instance owns the signals
    catchEarly();
    if (writeEnd < 0) return;
    owned = true;
    notifier_ = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { deliverPending(); });
    installed_ = true;
}

QuitSignals::~QuitSignals() {
    if (!installed_) return;
    for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
    notifier_.reset();
    // The handlers go back and writeEnd becomes -1 before the ends are closed, so a late signal
    // finds no descriptor to write to.
    const int fd = writeEnd;
    writeEnd = -1;
    ::close(fd);
    ::close(readEnd);
    readEnd = -1;
    owned = false;
}

void QuitSignals::deliverPending() {
    if (!installed_) return;
    unsigned char bytes[16];
    ssize_t count;
    while ((count = ::read(readEnd, bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < count; ++i) quit_(bytes[i]);
}

}  // namespace lumenta
