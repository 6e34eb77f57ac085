#include "DisplayCore/Persistence/StaleTemporaryFiles.h"

#include "DisplayCore/Persistence/JSONFile.h"
#include "DisplayCore/Support/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace lumenta::StaleTemporaryFiles {

namespace {

bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
bool isLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool allOf(std::string_view text, bool (*test)(char)) { return std::all_of(text.begin(), text.end(), test); }

// Whether the open file carries JSONFile's mark naming it `name`.
bool isMarkedAs(int fd, std::string_view name) {
    char mark[256];
    const ssize_t size = ::fgetxattr(fd, JSONFile::kTemporaryMark, mark, sizeof mark);
    return size >= 0 && std::string_view(mark, static_cast<size_t>(size)) == name;
}

// Removes the file when it is a leftover proven ours; true when it went.
bool removeIfProven(const std::filesystem::path& path, time_t oldest, uid_t user) {
    // No link is followed, no FIFO waited on, no device opened for good.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return false;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return false;
    if (!S_ISREG(info.st_mode) || info.st_uid != user || info.st_mtime >= oldest) return false;
    if (!isMarkedAs(fd.get(), path.filename().string())) return false;
    // Its writer holds this lock until the rename: a write under way stays.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return false;
    // Still the file looked at, under that name, and still marked (a finished
    // write renames the file and takes the mark off).
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || named.st_dev != info.st_dev || named.st_ino != info.st_ino) return false;
    if (!isMarkedAs(fd.get(), path.filename().string())) return false;
    return ::unlink(path.c_str()) == 0;
}

}  // namespace

bool isDocumentTemporary(std::string_view name, std::string_view document) {
    const std::string prefix = "." + std::string(document) + ".";
    if (document.empty() || name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return false;
    const std::string_view suffix = name.substr(prefix.size());
    return (suffix.size() == 8 && allOf(suffix, isUpperHex)) || (suffix.size() == 6 && allOf(suffix, isLetterOrDigit));
}

std::vector<std::filesystem::path> remove(const std::filesystem::path& folder,
                                          const std::function<bool(std::string_view)>& matches,
                                          std::chrono::system_clock::time_point now) {
    std::vector<std::filesystem::path> removed;
    const auto oldest = std::chrono::system_clock::to_time_t(now - kMinimumAge);
    const uid_t user = ::getuid();
    std::error_code code;
    for (std::filesystem::directory_iterator entry(folder, code), end; !code && entry != end; entry.increment(code)) {
        const std::filesystem::path path = entry->path();
        if (matches(path.filename().string()) && removeIfProven(path, oldest, user)) removed.push_back(path);
    }
    return removed;
}

}  // namespace lumenta::StaleTemporaryFiles
