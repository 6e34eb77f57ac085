#include "Platform/Simulated/SimulatedStateFile.h"

#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Persistence/JSONFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace lumenta {

namespace {

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

[[noreturn]] void failLock(const std::filesystem::path& file, int error) {
    const std::error_code code(error, std::generic_category());
    throw FileError("The file “" + file.string() + "” could not be locked: " + code.message() + ".", file, code);
}

// Holds an exclusive flock for its lifetime.
class LockGuard {
public:
    explicit LockGuard(const std::filesystem::path& file) {
        if (!file.parent_path().empty()) {
            std::error_code code;
            std::filesystem::create_directories(file.parent_path(), code);
        }
        // Opened for reading only: closing it then wakes no watch of the folder.
        fd_ = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) failLock(file, errno);
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd_);
            failLock(file, error);
        }
    }
    ~LockGuard() { ::close(fd_); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

SimulatedStateFile::SimulatedStateFile(std::filesystem::path path, std::string bootID, std::string fixtureDigest,
                                       DisplayID firstVirtualDisplayID)
    : path_(std::move(path)),
      bootID_(std::move(bootID)),
      fixtureDigest_(std::move(fixtureDigest)),
      firstVirtualDisplayID_(firstVirtualDisplayID) {}

SimulatedStateFile::~SimulatedStateFile() { forget(); }

SimulatedState SimulatedStateFile::fresh() const {
    return SimulatedState{.bootID = bootID_, .fixtureDigest = fixtureDigest_, .sequence = 0,
                          .nextVirtualDisplayID = firstVirtualDisplayID_};
}

void SimulatedStateFile::forget() const {
    cached_.reset();
    cachedStat_.reset();
    if (pin_ >= 0) ::close(pin_);
    pin_ = -1;
    processes_.clear();
    unwrittenDrop_ = false;
}

void SimulatedStateFile::keep(SimulatedState state, const struct stat* info, int pin) const {
    if (pin_ >= 0 && pin_ != pin) ::close(pin_);
    pin_ = pin;
    cachedStat_.reset();
    if (info) cachedStat_ = *info;
    const ProcessIdentity self = ProcessIdentity::current();
    std::vector<ProcessIdentity> others;
    for (const auto& layer : state.processes) {
        if (!(layer.process == self)) others.push_back(layer.process);
    }
    processes_.watch(others);
    cachedFor_ = ProcessIdentity::forkGeneration();
    cached_ = std::make_shared<const SimulatedState>(std::move(state));
}

std::shared_ptr<const SimulatedState> SimulatedStateFile::currentUnlocked() const {
    struct stat info {};
    const bool exists = ::stat(path_.c_str(), &info) == 0;
    // A forked child sees the layers with other eyes: its parent is no longer itself.
    const bool sameSource = cached_ && cachedFor_ == ProcessIdentity::forkGeneration() &&
                            (exists ? cachedStat_ && sameFile(info, *cachedStat_) : !cachedStat_);
    if (sameSource) {
        if (!processes_.anyEnded()) return cached_;
        // A process ended: its layer goes, the file need not be read again.
        SimulatedState state = *cached_;
        if (dropEnded(state)) unwrittenDrop_ = true;
        keep(std::move(state), cachedStat_ ? &*cachedStat_ : nullptr, pin_);
        return cached_;
    }
    if (!exists) {
        keep(fresh(), nullptr, -1);
        return cached_;
    }
    // The file is opened before it is read, so what is read is never older than
    // the file compared later; being held open, its inode number cannot pass to
    // the file that replaces it.
    int pin = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat pinned {};
    if (pin >= 0 && ::fstat(pin, &pinned) != 0) {
        ::close(pin);
        pin = -1;
    }
    // Whatever the file holds, it is read once until it changes: a damaged one
    // counts as a fresh state for as long as it stays as it is.
    SimulatedState state = fresh();
    try {
        const std::string bytes = JSONFile::readBytes(path_);
        const Json document = parseJson(bytes);
        SimulatedState stored = JsonReader(document).decode<SimulatedState>();
        if (stored.bootID == bootID_ && stored.fixtureDigest == fixtureDigest_) state = std::move(stored);
    } catch (const FileError&) {
    } catch (const JsonDecodingError&) {
    }
    // A process found gone stays gone: its layer is not kept, nor looked up again.
    unwrittenDrop_ = dropEnded(state);
    keep(std::move(state), pin >= 0 ? &pinned : &info, pin);
    return cached_;
}

bool SimulatedStateFile::dropEnded(SimulatedState& state) const {
    std::vector<ProcessLayer> ended = state.dropEndedProcesses();
    if (ended.empty()) return false;
    if (settle_) {
        SimulatedState withEnded = state;
        for (auto& layer : ended) withEnded.processes.push_back(std::move(layer));
        settle_(withEnded, state);
    }
    return true;
}

void SimulatedStateFile::setSettle(Settle settle) {
    std::lock_guard guard(mutex_);
    settle_ = std::move(settle);
    forget();
}

std::shared_ptr<const SimulatedState> SimulatedStateFile::current() const {
    std::lock_guard guard(mutex_);
    auto state = currentUnlocked();
    if (unwrittenDrop_ && !updating_) {
        writeDropped();
        state = currentUnlocked();
    }
    return state;
}

void SimulatedStateFile::writeDropped() const {
    // Tried once per state read: a file that cannot be written keeps its layers, and
    // this process still sees the settled rest.
    try {
        replace([this](SimulatedState&) { return unwrittenDrop_; });
    } catch (const FileError&) {
    }
    unwrittenDrop_ = false;
}

void SimulatedStateFile::update(const std::function<bool(SimulatedState&)>& change) { replace(change); }

void SimulatedStateFile::replace(const std::function<bool(SimulatedState&)>& change) const {
    std::lock_guard guard(mutex_);
    LockGuard lock(std::filesystem::path(path_.string() + ".lock"));
    // Its own read under the lock settles what it drops but leaves the writing to this call.
    const bool outer = updating_;
    updating_ = true;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{updating_, outer};
    SimulatedState state = *currentUnlocked();
    if (!change(state)) return;
    JSONFile::writeBytes(JSONFile::encode(state), path_);
    forget();
}

std::filesystem::path SimulatedStateFile::defaultPath(
    const std::function<std::optional<std::string>(std::string_view)>& environment) {
    if (auto explicitPath = environment("LUMENTA_SIM_STATE"); explicitPath && !explicitPath->empty()) {
        return *explicitPath;
    }
    if (auto runtime = environment("XDG_RUNTIME_DIR"); runtime && !runtime->empty()) {
        return std::filesystem::path(*runtime) / "lumenta-simulated-mac" / "state.json";
    }
    const uid_t uid = ::getuid();
    const std::filesystem::path folder = "/tmp/lumenta-simulated-mac-" + std::to_string(uid);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        const std::error_code code(errno, std::generic_category());
        throw FileError("The folder “" + folder.string() + "” could not be created: " + code.message() + ".", folder,
                        code);
    }
    // Another user could have made the folder (or a link) first: use it only when it
    // is a real folder of ours that nobody else can write.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != uid ||
        (info.st_mode & 0022) != 0) {
        throw FileError("The folder “" + folder.string() + "” is not a private folder of this user.", folder,
                        std::make_error_code(std::errc::permission_denied));
    }
    return folder / "state.json";
}

}  // namespace lumenta
