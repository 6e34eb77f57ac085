#pragma once

#include "Platform/Simulated/SimulatedState.h"

#include <filesystem>
#include <functional>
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

    const std::filesystem::path& path() const { return path_; }

    // The state as it stands, without the layers of processes that are gone.
    SimulatedState read() const;
    // Applies the change under the lock and replaces the file, unless the change
    // returns false. Throws FileError when the lock or the file cannot be written;
    // nothing is changed then.
    void update(const std::function<bool(SimulatedState&)>& change);

    // LUMENTA_SIM_STATE, else a file in $XDG_RUNTIME_DIR, else in a folder of this
    // user's own under /tmp (created with mode 0700 and refused when it is not a
    // plain folder owned by the user).
    static std::filesystem::path defaultPath(
        const std::function<std::optional<std::string>(std::string_view)>& environment);

private:
    SimulatedState fresh() const;
    SimulatedState readUnlocked() const;

    std::filesystem::path path_;
    std::string bootID_;
    std::string fixtureDigest_;
    DisplayID firstVirtualDisplayID_;

    // What the file last gave (a fresh state for a damaged file), without the layers
    // of processes already gone; reused while the file is unchanged.
    mutable std::optional<SimulatedState> cached_;
    mutable struct stat cachedStat_ {};
};

}  // namespace lumenta
