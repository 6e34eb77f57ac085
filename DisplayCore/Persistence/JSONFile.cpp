#include "DisplayCore/Persistence/JSONFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumenta::JSONFile {

namespace {

[[noreturn]] void fail(const char* action, const std::filesystem::path& file, int error) {
    const std::error_code code(error, std::generic_category());
    throw FileError("The file “" + file.string() + "” could not be " + action + ": " + code.message() + ".", file,
                    code);
}

}  // namespace

std::string readBytes(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail("read", file, errno);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            fail("read", file, error);
        }
        if (count == 0) break;
        bytes.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return bytes;
}

void writeBytes(const std::string& bytes, const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    std::string name = ".";
    name.append(file.filename().string()).append(".XXXXXX");
    std::string temporary = (folder / name).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) fail("written", file, errno);

    auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        fail("written", file, error);
    };
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            abandon(errno);
        }
        written += static_cast<size_t>(count);
    }
    // mkstemp creates the file for its owner only; documents get the usual 0644.
    if (::fchmod(fd, 0644) != 0) abandon(errno);
    if (::fsync(fd) != 0) abandon(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail("written", file, error);
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail("written", file, error);
    }
    // Make the rename itself durable.
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

bool remove(const std::filesystem::path& file) {
    if (::unlink(file.c_str()) == 0) return true;
    if (errno == ENOENT) return false;
    fail("removed", file, errno);
}

}  // namespace lumenta::JSONFile
