#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

namespace lumenta {

// Tells a thread of its own when the state file may show something new: it was
// replaced (by this or another process), or a delayed change came due. It sleeps
// in one poll between those moments, on an inotify watch of the file's folder and
// a one-shot deadline, so a program at rest is not woken. A burst of replacements
// gives one call. The folder's parent is watched for the folder's removal; while
// the folder is missing (removed, or not made yet), the nearest folder above it is
// watched for its making instead.
class StateFileWatch {
public:
    // `due` gives the milliseconds until the next delayed change shows (absent when
    // nothing waits); `changed` runs on the watch's thread.
    StateFileWatch(std::filesystem::path stateFile, std::function<std::optional<int64_t>()> due,
                   std::function<void()> changed);
    ~StateFileWatch();
    StateFileWatch(const StateFileWatch&) = delete;
    StateFileWatch& operator=(const StateFileWatch&) = delete;

    // Ends the thread; waits for it unless called from it.
    void stop();

    // How often the file system woke the thread so far.
    uint64_t wakeUps() const { return wakeUps_.load(); }

private:
    void run();
    // Watches the state's folder, or the nearest folder above it that exists; true
    // when the state's folder itself is watched.
    bool watchFolder();

    std::filesystem::path stateFile_;
    std::filesystem::path folder_;
    std::function<std::optional<int64_t>()> due_;
    std::function<void()> changed_;
    int inotify_ = -1;
    // The inotify watch of the folder, or of the nearest one above a missing folder.
    int watch_ = -1;
    // The watch of the folder's parent, while the folder itself is watched.
    int parentWatch_ = -1;
    bool watchingFolder_ = false;
    int wake_ = -1;
    std::atomic<uint64_t> wakeUps_{0};
    std::thread thread_;
};

}  // namespace lumenta
