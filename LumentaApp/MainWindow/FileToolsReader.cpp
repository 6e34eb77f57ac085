#include "LumentaApp/MainWindow/FileToolsReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace lumenta::FileToolsReader {
namespace {

[[noreturn]] void systemFailure(int code) { throw ImportError(std::generic_category().message(code) + "."); }

// Closes the descriptor on every path; a failure to close is ignored.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::string read(const std::filesystem::path& path, int64_t maximumBytes, const std::function<void()>& afterCheck) {
    Descriptor file;
    do {
        file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (file.fd < 0 && errno == EINTR);
    if (file.fd < 0) systemFailure(errno);
    struct stat facts {};
    if (::fstat(file.fd, &facts) != 0) systemFailure(errno);
    if (!S_ISREG(facts.st_mode)) throw ImportError("Choose a regular file.");
    if (facts.st_size < 0 || static_cast<int64_t>(facts.st_size) > maximumBytes) {
        throw ImportError("This inspector accepts files up to " + std::to_string(maximumBytes) + " bytes.");
    }
    if (afterCheck) afterCheck();
    // One byte past the limit tells a file that grew after the check.
    const auto cap = static_cast<size_t>(maximumBytes) + 1;
    std::string bytes;
    bytes.resize(std::min(cap, static_cast<size_t>(facts.st_size) + 1));
    size_t filled = 0;
    while (filled < cap) {
        if (filled == bytes.size()) bytes.resize(std::min(cap, bytes.size() * 2 + 4096));
        const ssize_t got = ::read(file.fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            systemFailure(errno);
        }
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    bytes.resize(filled);
    if (static_cast<int64_t>(filled) > maximumBytes) throw ImportError("File exceeds the import limit.");
    return bytes;
}

}  // namespace lumenta::FileToolsReader
