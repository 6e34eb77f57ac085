#pragma once

#include <cstdint>
#include <optional>

namespace lumenta {

// A process as the kernel knows it: its id and its start time (clock ticks since
// boot), so that a reused id does not pass for the process that had it before.
struct ProcessIdentity {
    int64_t pid = 0;
    int64_t startTime = 0;

    friend bool operator==(const ProcessIdentity&, const ProcessIdentity&) = default;

    // The calling process (read again after a fork).
    static ProcessIdentity current();
    // The identity of a running process, absent when there is none or it has ended
    // (a zombie counts as ended).
    static std::optional<ProcessIdentity> of(int64_t pid);
    // The process is still running and is the one that had this identity.
    bool isAlive() const;
    // A number that changes in the child at each fork, so that what a process kept
    // about itself can be told stale without asking the kernel for its pid.
    static uint64_t forkGeneration();
};

}  // namespace lumenta
