/*
 * Closes an owned descriptor on destruction or on request, and writes a whole buffer through
 * repeated write calls, reporting failures as errno values.
 */
#include "DisplayCore/Support/FileDescriptor.h"

#include <cerrno>
#include <unistd.h>

namespace lumenta {

FileDescriptor::~FileDescriptor() {
    // The destructor cannot report a failed close; call close() first to see it.
    if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::close() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_);
    // The descriptor is cleared even when close fails, so the destructor never closes the number a
    // second time.
    fd_ = -1;
    return result == 0 ? 0 : errno;
}

int writeAll(int fd, std::string_view bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A short write is not an error; the loop continues from where it stopped.
        written += static_cast<size_t>(count);
    }
    return 0;
}

}  // namespace lumenta
