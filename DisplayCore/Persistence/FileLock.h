#pragma once

#include <filesystem>
#include <optional>

namespace lumenta {

// An exclusive advisory lock (flock) on a lock file, held while the object
// lives. Processes that take the same lock file around a read-modify-write of
// a shared document never interleave. The lock file itself stays in place:
// removing it would let two holders lock different files.
class FileLock {
public:
    // Opens the lock file, creating it, and waits until the lock is ours.
    // Throws FileError when the file cannot be opened or locked.
    explicit FileLock(const std::filesystem::path& lockFile);
    // The same, but nothing when the lock file's folder does not exist (so no
    // document can exist beside it either); nothing is created then.
    static std::optional<FileLock> ifFolderExists(const std::filesystem::path& lockFile);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(int descriptor) noexcept : descriptor_(descriptor) {}
    static int open(const std::filesystem::path& lockFile, bool missingFolderIsAbsent);

    int descriptor_ = -1;
};

}  // namespace lumenta
