/*
 * Runs the external DDC tool as a child process through posix_spawn. Its standard input comes from
 * /dev/null, and its output and errors go to a file in a newly made folder. run() builds the
 * folder and file, spawns the tool with reset signals, and waits with waitFor(). If the time runs
 * out, it escalates from SIGTERM to SIGKILL and, as a last step, to a detached reaper thread. It
 * then reads back at most 16384 bytes of output and decides on the exit status. RAII helpers
 * remove the folder and close descriptors on every path.
 */
#include "DisplayMac/MonitorControls/DDCToolRunner.h"

#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Support/FileDescriptor.h"
#include "DisplayCore/Support/TextRules.h"
#include "DisplayCore/Support/UTF8.h"
#include "DisplayCore/Support/Uuid.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lumenta {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr size_t kOutputLimit = 16384;
constexpr int64_t kFailureTextLimit = 500;

// Removes the run's folder when the run ends; errors are ignored.
class FolderRemoval {
public:
    // Used in run() after its descriptors are declared, so those are closed before the folder is
    // removed.
    explicit FolderRemoval(fs::path folder) : folder_(std::move(folder)) {}
    ~FolderRemoval() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    FolderRemoval(const FolderRemoval&) = delete;
    FolderRemoval& operator=(const FolderRemoval&) = delete;

private:
    fs::path folder_;
};

// Waits until the child exits or the time is up; true when it was reaped, with
// its wait status (absent when someone else reaped it).
bool waitFor(pid_t pid, std::chrono::milliseconds limit, std::optional<int>& status) {
    // Where pidfd_open exists, polling the pidfd wakes as soon as the child exits, for at most 1 s
    // per wait. Without it, the loop checks every 5 ms at most.
    const auto deadline = Clock::now() + limit;
    int pidfd = -1;
#ifdef SYS_pidfd_open
    pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#endif
    const FileDescriptor closer(pidfd);
    while (true) {
        int raw = 0;
        const pid_t reaped = ::waitpid(pid, &raw, WNOHANG);
        if (reaped == pid) {
            status = raw;
            return true;
        }
        // ECHILD means the child was already reaped elsewhere. The wait is over, but its exit
        // status is unknown.
        if (reaped < 0 && errno == ECHILD) {
            status.reset();
            return true;
        }
        const auto now = Clock::now();
        if (now >= deadline) return false;
        // Adding 1 keeps the wait from ending just short of the deadline: 0.4 ms left rounds down
        // to 0 and becomes 1 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
        if (pidfd >= 0) {
            pollfd entry{.fd = pidfd, .events = POLLIN, .revents = 0};
            ::poll(&entry, 1, static_cast<int>(std::min<int64_t>(left, 1000)));
        } else {
            ::poll(nullptr, 0, static_cast<int>(std::min<int64_t>(left, 5)));
        }
    }
}

// A child that outlived even the kill wait is reaped in the background.
void reapLater(pid_t pid) {
    // The detached thread blocks in waitpid, retrying after EINTR, until the child is reaped.
    std::thread([pid] {
        int raw = 0;
        while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

[[noreturn]] void throwFileError(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// Pairs each posix_spawn init with its destroy, so both objects are released on every path,
// including throws.
class SpawnSetup {
public:
    SpawnSetup() {
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        ::posix_spawn_file_actions_destroy(&actions);
        ::posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

}  // namespace

DDCToolRunner::DDCToolRunner() : DDCToolRunner(Limits{}) {}

DDCToolRunner::DDCToolRunner(Limits limits, std::filesystem::path temporaryFolder)
    : limits_(limits), temporaryFolder_(std::move(temporaryFolder)) {}

std::string DDCToolRunner::run(const fs::path& executable, const std::vector<std::string>& arguments) const {
    // A folder of its own, made fresh (never one that was already there).
    const fs::path parent = temporaryFolder_.empty() ? fs::temp_directory_path() : temporaryFolder_;
    fs::create_directories(parent);
    const fs::path folder = parent / Uuid::random().uuidString();
    // mkdir fails with EEXIST on a folder that already exists, so a folder that was already there
    // is never used. Mode 0700 limits it to this user.
    if (::mkdir(folder.c_str(), 0700) != 0) throwFileError("mkdir", folder, errno);
    const FolderRemoval removal(folder);

    const fs::path outputPath = folder / "output";
    // O_EXCL refuses a file that already exists. O_CLOEXEC keeps the descriptor itself from
    // reaching the child; the child gets only the duplicates made below.
    const FileDescriptor output(::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (output.get() < 0) throw DisplayError::backend("Could not create a temporary DDC response file.");

    std::vector<std::string> words{executable.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into `words`, which must stay alive until the spawn has happened.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    SpawnSetup setup;
    ::posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&setup.actions, output.get(), STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&setup.actions, output.get(), STDERR_FILENO);
    // The tool starts with no blocked signals and the usual dispositions, whatever
    // this process does with them.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // These six signals go back to their default actions in the child.
    for (const int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGCHLD}) sigaddset(&defaults, signal);
    ::posix_spawnattr_setsigmask(&setup.attributes, &none);
    ::posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    ::posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, executable.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    // posix_spawn returns its error number directly instead of setting errno.
    if (spawned != 0) throwFileError("posix_spawn", executable, spawned);

    std::optional<int> status;
    // On overrun the child gets SIGTERM and then `killGrace` to exit, then SIGKILL and `reapWait`,
    // and is finally handed to the reaper thread. The same error is thrown whichever way it ended.
    if (!waitFor(pid, limits_.timeout, status)) {
        // Not reaped yet, so the number is still this child's.
        ::kill(pid, SIGTERM);
        if (!waitFor(pid, limits_.killGrace, status)) {
            ::kill(pid, SIGKILL);
            if (!waitFor(pid, limits_.reapWait, status)) reapLater(pid);
        }
        throw DisplayError::backend("The monitor did not respond within five seconds.");
    }

    // The file is reopened by path for reading, because the write descriptor was opened
    // write-only.
    const FileDescriptor input(::open(outputPath.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.get() < 0) throwFileError("open", outputPath, errno);
    std::string bytes(kOutputLimit, '\0');
    size_t filled = 0;
    // Reads until end of file or until 16384 bytes are in; any further output is ignored. A read
    // interrupted by a signal is retried.
    while (filled < kOutputLimit) {
        const ssize_t count = ::read(input.get(), bytes.data() + filled, kOutputLimit - filled);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) throwFileError("read", outputPath, errno);
        if (count == 0) break;
        filled += static_cast<size_t>(count);
    }
    bytes.resize(filled);
    std::string text = replacingInvalidUTF8(bytes);

    // Only a normal exit with status 0 is a success. A child killed by a signal, or one whose
    // status is unknown because it was reaped elsewhere, fails, and the error carries the first
    // 500 characters of its output.
    if (status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return text;
    throw DisplayError::backend("DDC command failed: " +
                                std::string(TextRules::prefixCharacters(text, kFailureTextLimit)));
}

}  // namespace lumenta
