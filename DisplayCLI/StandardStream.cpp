#include "DisplayCLI/StandardStream.h"

#include "DisplayCore/Persistence/FileError.h"

#include <cerrno>
#include <csignal>
#include <system_error>
#include <unistd.h>

namespace lumenta {

namespace {

// Returns 0 when every byte was written, else the errno of the failure.
int writeAll(int fd, const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        written += static_cast<size_t>(count);
    }
    return 0;
}

}  // namespace

void writeStandardOutput(const std::string& bytes) {
    if (const int error = writeAll(STDOUT_FILENO, bytes)) {
        const std::error_code code(error, std::generic_category());
        throw FileError("The output could not be written to standard output: " + code.message() + ".", "/dev/stdout",
                        code);
    }
}

void writeStandardError(const std::string& bytes) { (void)writeAll(STDERR_FILENO, bytes); }

void ignoreBrokenPipeSignal() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace lumenta
