#pragma once

#include "Platform/Simulated/ProcessWatch.h"
#include "Platform/Simulated/SimulatedState.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace lumenta {

// The file through which processes share the simulated Mac's state. Readers read
// the whole file (it is only ever replaced atomically); writers read, change and
// replace it while holding an exclusive flock on a sibling ".lock" file, so no
// update is lost. A missing, unreadable or undecodable file, or one written for
// another boot or another fixture, reads as a fresh state.
class SimulatedStateFile {
public:
    SimulatedStateFile(std::filesystem::path path, std::string bootID, std::string fixtureDigest,
                       DisplayID firstVirtualDisplayID);
    ~SimulatedStateFile();
    SimulatedStateFile(const SimulatedStateFile&) = delete;
    SimulatedStateFile& operator=(const SimulatedStateFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // The state as it stands, without the layers of processes that are gone. The
    // same object is handed out for as long as the file stays as it is and every
    // process it names keeps running, so a new object means a new state.
    std::shared_ptr<const SimulatedState> current() const;
    SimulatedState read() const { return *current(); }
    // Applies the change under the lock and replaces the file, unless the change
    // returns false. Throws FileError when the lock or the file cannot be written;
    // nothing is changed then.
    void update(const std::function<bool(SimulatedState&)>& change);

    // Completes what remains when the layers of ended processes are dropped: given
    // the state with them and the state without, changes the latter. Runs under the
    // file's lock while it is written, and on reads.
    using Settle = std::function<void(const SimulatedState& withEnded, SimulatedState& remaining)>;
    void setSettle(Settle settle);

    // LUMENTA_SIM_STATE, else a file in a folder of its own in $XDG_RUNTIME_DIR (only
    // the state lives there, so watching the folder sees nothing else), else in a
    // folder of this user's own under /tmp (created with mode 0700 and refused when
    // it is not a plain folder owned by the user).
    static std::filesystem::path defaultPath(
        const std::function<std::optional<std::string>(std::string_view)>& environment);

private:
    SimulatedState fresh() const;
    std::shared_ptr<const SimulatedState> currentUnlocked() const;
    // Drops the layers of ended processes from `state`, settling what remains; true
    // when one went.
    bool dropEnded(SimulatedState& state) const;
    // Writes a state read with layers dropped, so that every process sees the
    // settled rest and is woken by the change.
    void writeDropped() const;
    void replace(const std::function<bool(SimulatedState&)>& change) const;
    void keep(SimulatedState state, const struct stat* info, int pin) const;
    void forget() const;

    std::filesystem::path path_;
    std::string bootID_;
    std::string fixtureDigest_;
    DisplayID firstVirtualDisplayID_;

    mutable std::recursive_mutex mutex_;
    // What the file last gave (a fresh state for a missing or damaged one), without
    // the layers of processes already gone.
    mutable std::shared_ptr<const SimulatedState> cached_;
    // The file it came from, absent for a missing file. The file is kept open so
    // that its inode number cannot pass to another file while it is compared.
    mutable std::optional<struct stat> cachedStat_;
    mutable int pin_ = -1;
    // The other processes the state holds layers of.
    mutable ProcessWatch processes_;
    // The process the state was read for, as ProcessIdentity::forkGeneration tells it.
    mutable uint64_t cachedFor_ = 0;
    Settle settle_;
    // The cached state dropped layers the file still holds.
    mutable bool unwrittenDrop_ = false;
    // An update is under way on this object (its own read must not write).
    mutable bool updating_ = false;
};

}  // namespace lumenta
