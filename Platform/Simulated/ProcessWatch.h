#pragma once

#include "Platform/Simulated/ProcessIdentity.h"

#include <poll.h>
#include <vector>

namespace lumenta {

// Says cheaply whether any of a set of processes has ended: one poll over process
// handles instead of a look into /proc for each. A process whose handle cannot be
// had (an older kernel) is looked up in /proc at each question instead.
class ProcessWatch {
public:
    ProcessWatch() = default;
    ~ProcessWatch();
    ProcessWatch(const ProcessWatch&) = delete;
    ProcessWatch& operator=(const ProcessWatch&) = delete;

    // Watches these processes instead of the ones before. One that is not running,
    // or runs under another identity, counts as ended at once.
    void watch(const std::vector<ProcessIdentity>& processes);
    void clear();
    // One of the watched processes has ended (a zombie counts as ended).
    bool anyEnded() const;

private:
    // Process handles, each readable once its process has ended.
    mutable std::vector<pollfd> handles_;
    std::vector<ProcessIdentity> lookedUp_;
    bool endedAtStart_ = false;
};

}  // namespace lumenta
