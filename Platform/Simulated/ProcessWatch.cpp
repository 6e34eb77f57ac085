#include "Platform/Simulated/ProcessWatch.h"

#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>

namespace lumenta {

namespace {

int openProcessHandle(int64_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

}  // namespace

ProcessWatch::~ProcessWatch() { clear(); }

void ProcessWatch::clear() {
    for (const auto& handle : handles_) ::close(handle.fd);
    handles_.clear();
    lookedUp_.clear();
    endedAtStart_ = false;
}

void ProcessWatch::watch(const std::vector<ProcessIdentity>& processes) {
    clear();
    for (const auto& process : processes) {
        const int handle = openProcessHandle(process.pid);
        if (handle < 0) {
            if (errno == ESRCH) {
                endedAtStart_ = true;
            } else {
                lookedUp_.push_back(process);
            }
            continue;
        }
        // The handle holds whatever process has the pid now; it is ours only when
        // the identity still matches after it was opened.
        if (!process.isAlive()) {
            ::close(handle);
            endedAtStart_ = true;
            continue;
        }
        handles_.push_back(pollfd{.fd = handle, .events = POLLIN, .revents = 0});
    }
}

bool ProcessWatch::anyEnded() const {
    if (endedAtStart_) return true;
    if (!handles_.empty()) {
        int ready = 0;
        do {
            ready = ::poll(handles_.data(), handles_.size(), 0);
        } while (ready < 0 && errno == EINTR);
        // A failed poll cannot say: count it as a change, which only costs a reread.
        if (ready != 0) return true;
    }
    for (const auto& process : lookedUp_) {
        if (!process.isAlive()) return true;
    }
    return false;
}

}  // namespace lumenta
