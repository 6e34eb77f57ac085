#include "Platform/Simulated/StateFileWatch.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace lumenta {

namespace {

// How long a burst of replacements may go on before it is told as one.
constexpr int kBurstMilliseconds = 20;

}  // namespace

StateFileWatch::StateFileWatch(std::filesystem::path stateFile, std::function<std::optional<int64_t>()> due,
                               std::function<void()> changed)
    : stateFile_(std::move(stateFile)), due_(std::move(due)), changed_(std::move(changed)) {
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    inotify_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotify_ >= 0) {
        // The file is replaced by a rename, so the folder is what is watched. A
        // folder that cannot be watched leaves only the deadlines.
        const std::filesystem::path folder = stateFile_.has_parent_path() ? stateFile_.parent_path() : ".";
        if (::inotify_add_watch(inotify_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE) < 0) {
            ::close(inotify_);
            inotify_ = -1;
        }
    }
    if (wake_ >= 0) thread_ = std::thread([this] { run(); });
}

StateFileWatch::~StateFileWatch() {
    stop();
    if (inotify_ >= 0) ::close(inotify_);
    if (wake_ >= 0) ::close(wake_);
}

void StateFileWatch::stop() {
    if (!thread_.joinable()) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

void StateFileWatch::run() {
    const std::string name = stateFile_.filename().string();
    // Reads what inotify has; true when the state file was among it.
    auto drain = [&] {
        bool mine = false;
        alignas(inotify_event) std::array<char, 4096> buffer{};
        for (;;) {
            const ssize_t length = ::read(inotify_, buffer.data(), buffer.size());
            if (length <= 0) break;
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
                if (event->len > 0 && name == event->name) mine = true;
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return mine;
    };
    for (;;) {
        int timeout = -1;
        if (const auto next = due_()) timeout = static_cast<int>(std::clamp<int64_t>(*next, 0, INT_MAX));
        std::array<pollfd, 2> fds{pollfd{.fd = wake_, .events = POLLIN, .revents = 0},
                                  pollfd{.fd = inotify_, .events = POLLIN, .revents = 0}};
        const nfds_t count = inotify_ >= 0 ? 2 : 1;
        const int ready = ::poll(fds.data(), count, timeout);
        if (ready < 0 && errno != EINTR) return;
        if (fds[0].revents != 0) return;
        bool changed = ready == 0;
        if (count == 2 && fds[1].revents != 0 && drain()) {
            // Let the rest of a burst arrive, then tell it once.
            for (;;) {
                pollfd more[2] = {{.fd = wake_, .events = POLLIN, .revents = 0},
                                  {.fd = inotify_, .events = POLLIN, .revents = 0}};
                if (::poll(more, 2, kBurstMilliseconds) <= 0) break;
                if (more[0].revents != 0) return;
                // Other files of a shared folder do not prolong the wait.
                if (!drain()) break;
            }
            changed = true;
        }
        if (changed) changed_();
    }
}

}  // namespace lumenta
