/*
 * Tells processes apart by pid and kernel start time, both parsed from /proc/<pid>/stat, so that a
 * pid the kernel has given to a new process does not match an identity kept for the old one. of()
 * does the parsing and treats zombies and dead tasks as gone. current() caches the caller's own
 * identity per thread and pid. isAlive() reads the process again and compares start times, and
 * forkGeneration() counts the forks seen in child processes.
 */
#include "Platform/Simulated/ProcessIdentity.h"

#include "DisplayCore/Persistence/JSONFile.h"

#include <atomic>
#include <charconv>
#include <pthread.h>
#include <string>
#include <unistd.h>

namespace lumenta {

std::optional<ProcessIdentity> ProcessIdentity::of(int64_t pid) {
    // Zero and negative pids are refused before /proc is touched.
    if (pid <= 0) return std::nullopt;
    std::string stat;
    try {
        stat = JSONFile::readBytes("/proc/" + std::to_string(pid) + "/stat");
    } catch (const FileError&) {
        return std::nullopt;
    }
    // "pid (comm) state ppid …": the command may hold spaces and parentheses, so the
    // fields are counted after the last ')'. The state is field 3, the start time 22.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    size_t position = close + 1;
    // The count starts at 2 because pid and command (fields 1 and 2) lie before the ')', so the
    // first token after it becomes field 3.
    int field = 2;
    char state = '?';
    while (position < stat.size()) {
        while (position < stat.size() && stat[position] == ' ') ++position;
        const size_t end = stat.find(' ', position);
        const std::string_view token(stat.data() + position,
                                     (end == std::string::npos ? stat.size() : end) - position);
        ++field;
        if (field == 3 && !token.empty()) state = token[0];
        if (field == 22) {
            int64_t startTime = 0;
            const auto [rest, error] = std::from_chars(token.data(), token.data() + token.size(), startTime);
            if (error != std::errc{}) return std::nullopt;
            (void)rest;
            // The state is checked only once field 22 has parsed, so a line that ends before field
            // 22 answers absent whatever its state.
            if (state == 'Z' || state == 'X' || state == 'x') return std::nullopt;
            return ProcessIdentity{.pid = pid, .startTime = startTime};
        }
        if (end == std::string::npos) break;
        position = end + 1;
    }
    return std::nullopt;
}

ProcessIdentity ProcessIdentity::current() {
    // Cached per pid: a forked child sees a new pid and reads its own identity.
    static thread_local int64_t cachedPid = 0;
    static thread_local ProcessIdentity cached;
    const int64_t pid = ::getpid();
    if (pid != cachedPid) {
        // When /proc cannot be read, the identity carries start time 0, which isAlive() matches
        // only if a later read also yields 0.
        cached = of(pid).value_or(ProcessIdentity{.pid = pid, .startTime = 0});
        cachedPid = pid;
    }
    return cached;
}

namespace {

std::atomic<uint64_t> forks{0};

void countFork() { forks.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

uint64_t ProcessIdentity::forkGeneration() {
    // The child handler is registered once, on the first call, so forks that happen before any
    // call are not counted.
    static const bool registered = ::pthread_atfork(nullptr, nullptr, countFork) == 0;
    (void)registered;
    return forks.load(std::memory_order_relaxed);
}

bool ProcessIdentity::isAlive() const {
    const auto now = of(pid);
    return now && now->startTime == startTime;
}

}  // namespace lumenta
