/*
 * Holds an exclusive flock on a lock file for as long as a FileLock owns the descriptor. open()
 * creates or opens the file and blocks until the lock is taken; both the throwing constructor and
 * ifFolderExists use it. Moves pass the descriptor on, and closing it releases the lock.
 */
#include "DisplayCore/Persistence/FileLock.h"

#include "DisplayCore/Persistence/FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace lumenta {

namespace {

[[noreturn]] void fail(const std::filesystem::path& lockFile, int error) {
    const std::error_code code(error, std::generic_category());
    throw FileError("The lock file “" + lockFile.string() + "” could not be used: " + code.message() + ".",
                    lockFile, code);
}

}  // namespace

int FileLock::open(const std::filesystem::path& lockFile, bool missingFolderIsAbsent) {
    int descriptor = -1;
    do {
        // Non-blocking: whatever stands at the path, opening it never waits.
        descriptor = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        // With O_CREAT, ENOENT means the folder is missing; ifFolderExists then gets -1 and
        // nothing is created.
        if (missingFolderIsAbsent && errno == ENOENT) return -1;
        fail(lockFile, errno);
    }
    // Blocks until no other holder remains; an interrupted call retries, and any other error
    // closes the descriptor so none leaks.
    while (::flock(descriptor, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        // errno is saved before close() can overwrite it.
        const int error = errno;
        ::close(descriptor);
        fail(lockFile, error);
    }
    return descriptor;
}

FileLock::FileLock(const std::filesystem::path& lockFile) : descriptor_(open(lockFile, false)) {}

std::optional<FileLock> FileLock::ifFolderExists(const std::filesystem::path& lockFile) {
    const int descriptor = open(lockFile, true);
    if (descriptor < 0) return std::nullopt;
    return FileLock(descriptor);
}

// The source is left at -1 so its destructor closes nothing and the lock keeps a single owner.
FileLock::FileLock(FileLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        // A lock already held is released before the other one is taken over.
        if (descriptor_ >= 0) ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

// Closing the only descriptor releases the lock.
FileLock::~FileLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace lumenta
