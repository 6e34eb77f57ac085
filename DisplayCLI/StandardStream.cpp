/*
 * Thin wrappers over `writeAll` for file descriptors 1 and 2. A failure on standard output becomes
 * a `FileError` carrying the system's message for the error number. Failures on standard error are
 * dropped.
 */
#include "DisplayCLI/StandardStream.h"

#include "DisplayCore/Persistence/FileError.h"
#include "DisplayCore/Support/FileDescriptor.h"

#include <cerrno>
#include <csignal>
#include <system_error>
#include <unistd.h>

namespace lumenta {

void writeStandardOutput(const std::string& bytes) {
    // A nonzero result is used as an errno value, read in the generic category.
    if (const int error = writeAll(STDOUT_FILENO, bytes)) {
        const std::error_code code(error, std::generic_category());
        throw FileError("The output could not be written to standard output: " + code.message() + ".", "/dev/stdout",
                        code);
    }
}

void writeStandardError(const std::string& bytes) { (void)writeAll(STDERR_FILENO, bytes); }

void ignoreBrokenPipeSignal() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace lumenta
