#include "Platform/Simulated/StateFileWatch.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <chrono>
#include <climits>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace lumenta {

namespace {

// How long a burst of replacements may go on before it is told as one.
constexpr int kBurstMilliseconds = 20;

// The file is replaced by a rename, so its folder is what is watched; the folder's
// own end is watched too.
constexpr uint32_t kFolderEvents =
    IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// A folder above a missing one: what makes or removes a folder in it.
constexpr uint32_t kAboveEvents = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// The parent of the watched folder: what takes the folder away. Its removal is told
// there at once, while the folder's own end waits for every process that holds a
// file of it open. Nothing that other programs create there wakes the watch.
constexpr uint32_t kParentEvents = IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// What one read of the inotify queue showed.
struct Seen {
    // The state file was written, replaced or removed (or events were lost).
    bool file = false;
    // The watched folder went, or the folder above a missing one changed.
    bool folder = false;
};

}  // namespace

StateFileWatch::StateFileWatch(std::filesystem::path stateFile, std::function<std::optional<int64_t>()> due,
                               std::function<void()> changed)
    : stateFile_(std::filesystem::absolute(stateFile)),
      folder_(stateFile_.parent_path()),
      due_(std::move(due)),
      changed_(std::move(changed)) {
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    inotify_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    // The folder is made when missing (as its first writer would), so that the watch
    // rests on it rather than on a folder above that other programs write to.
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    // Without inotify only the deadlines are left.
    if (inotify_ >= 0) watchFolder();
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

bool StateFileWatch::watchFolder() {
    for (;;) {
        for (int* watch : {&watch_, &parentWatch_}) {
            if (*watch >= 0) ::inotify_rm_watch(inotify_, *watch);
            *watch = -1;
        }
        watchingFolder_ = false;
        // The parent first, so that a removal between the two is not missed.
        if (folder_.has_parent_path() && folder_ != folder_.root_path()) {
            parentWatch_ = ::inotify_add_watch(inotify_, folder_.parent_path().c_str(), kParentEvents);
        }
        watch_ = ::inotify_add_watch(inotify_, folder_.c_str(), kFolderEvents);
        if (watch_ >= 0) {
            watchingFolder_ = true;
            return true;
        }
        int error = errno;
        // Without the folder, the nearest folder above is watched for its making instead.
        if (parentWatch_ >= 0) ::inotify_rm_watch(inotify_, parentWatch_);
        parentWatch_ = -1;
        std::filesystem::path below = folder_;
        for (;;) {
            // A folder that cannot be watched for another reason leaves the deadlines.
            if ((error != ENOENT && error != ENOTDIR) || below == below.root_path() || !below.has_parent_path()) {
                return false;
            }
            const std::filesystem::path target = below.parent_path();
            watch_ = ::inotify_add_watch(inotify_, target.c_str(), kAboveEvents);
            if (watch_ >= 0) break;
            error = errno;
            below = target;
        }
        // The folder below may have been made before this watch began: start again.
        std::error_code ignored;
        if (!std::filesystem::is_directory(below, ignored)) return false;
    }
}

void StateFileWatch::run() {
    const std::string name = stateFile_.filename().string();
    const std::string folderName = folder_.filename().string();
    // Reads what inotify has.
    auto drain = [&] {
        Seen seen;
        alignas(inotify_event) std::array<char, 4096> buffer{};
        for (;;) {
            const ssize_t length = ::read(inotify_, buffer.data(), buffer.size());
            if (length <= 0) break;
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    seen.file = true;
                    continue;
                }
                if (event->wd == parentWatch_ && parentWatch_ >= 0) {
                    // The folder was taken away, or the parent itself went.
                    if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) ||
                        (event->len > 0 && folderName == event->name)) {
                        seen.folder = true;
                    }
                    continue;
                }
                // Left over from a watch given up.
                if (event->wd != watch_) continue;
                if (!watchingFolder_ || (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))) {
                    seen.folder = true;
                } else if (event->len > 0 && name == event->name) {
                    seen.file = true;
                }
            }
        }
        return seen;
    };
    // The next moment a delayed change comes due, on this thread's own clock. It is
    // kept until it passes, whatever woke the poll before it (other files of the
    // folders watched): asked again after it passed, `due` no longer names the
    // change, which would then never be told.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    for (;;) {
        if (const auto next = due_()) {
            const auto at = std::chrono::steady_clock::now() +
                            std::chrono::milliseconds(std::clamp<int64_t>(*next, 0, INT_MAX));
            if (!deadline || at < *deadline) deadline = at;
        }
        int timeout = -1;
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            timeout = static_cast<int>(std::clamp<int64_t>(left.count(), 0, INT_MAX));
        }
        std::array<pollfd, 2> fds{pollfd{.fd = wake_, .events = POLLIN, .revents = 0},
                                  pollfd{.fd = inotify_, .events = POLLIN, .revents = 0}};
        const nfds_t count = inotify_ >= 0 ? 2 : 1;
        const int ready = ::poll(fds.data(), count, timeout);
        if (ready < 0 && errno != EINTR) return;
        if (fds[0].revents != 0) return;
        bool changed = false;
        if (deadline && (ready == 0 || std::chrono::steady_clock::now() >= *deadline)) {
            changed = true;
            deadline.reset();
        }
        if (count == 2 && fds[1].revents != 0) {
            wakeUps_.fetch_add(1);
            Seen seen = drain();
            // Let the rest of a burst arrive, then tell it once.
            while (seen.file && !seen.folder) {
                pollfd more[2] = {{.fd = wake_, .events = POLLIN, .revents = 0},
                                  {.fd = inotify_, .events = POLLIN, .revents = 0}};
                if (::poll(more, 2, kBurstMilliseconds) <= 0) break;
                if (more[0].revents != 0) return;
                // Other files of the folder (the writers' temporary files) do not prolong the wait.
                const Seen next = drain();
                seen.folder = next.folder;
                if (!next.file) break;
            }
            changed = changed || seen.file;
            if (seen.folder) {
                // The file went with its folder; a folder made again may already hold a new one.
                const bool was = watchingFolder_;
                changed = watchFolder() || was || changed;
            }
        }
        if (changed) changed_();
    }
}

}  // namespace lumenta
