#include "DisplayCore/Persistence/JSONFile.h"

#include "DisplayCore/Support/FileDescriptor.h"
#include "DisplayCore/Support/Uuid.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace lumenta::JSONFile {

namespace {

[[noreturn]] void fail(const char* action, const std::filesystem::path& file, int error) {
    const std::error_code code(error, std::generic_category());
    throw FileError("The file “" + file.string() + "” could not be " + action + ": " + code.message() + ".", file,
                    code);
}

[[noreturn]] void refuse(const std::filesystem::path& file, const std::string& reason, std::errc cause) {
    throw FileError("The file “" + file.string() + "” could not be read: " + reason + ".", file,
                    std::make_error_code(cause));
}

// Writes a new file's content into its descriptor: 0, or the errno of a failed
// write. It may throw (an encoding error); the file is then discarded.
using Content = std::function<int(int fd)>;

// Gives the content of a temporary file its final mode and flushes it to disk;
// returns 0 or the errno of the step that failed.
int prepare(int fd, const Content& content) {
    if (const int error = content(fd)) return error;
    // Temporary files are created for their owner only; documents get the usual 0644.
    if (::fchmod(fd, 0644) != 0) return errno;
    if (::fsync(fd) != 0) return errno;
    return 0;
}

// The file a chain of symbolic links ends at (the path itself when it is no link),
// so that the replace puts a new file there instead of replacing the link.
std::filesystem::path followLinks(const std::filesystem::path& file) {
    std::filesystem::path path = file;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::error_code code;
        const std::filesystem::path target = std::filesystem::read_symlink(path, code);
        if (code) fail("written", file, code.value());
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    fail("written", file, ELOOP);
}

[[noreturn]] void refuseWrite(const std::filesystem::path& file) {
    throw FileError("The file “" + file.string() + "” could not be written: it is not a regular file.", file,
                    std::make_error_code(std::errc::invalid_argument));
}

// Output that cannot be replaced by a file: the bytes go straight in. Opened
// without blocking so that a FIFO nobody reads fails at once instead of waiting;
// once open, the writes may wait for a slow reader as usual.
void writeInPlace(const std::string& bytes, const std::filesystem::path& file) {
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        if (errno == ENXIO) {
            throw FileError("The file “" + file.string() + "” could not be written: no program is reading from it.",
                            file, std::error_code(ENXIO, std::generic_category()));
        }
        fail("written", file, errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) fail("written", file, errno);
    if (!S_ISFIFO(info.st_mode) && !S_ISCHR(info.st_mode) && !S_ISSOCK(info.st_mode)) refuseWrite(file);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) fail("written", file, errno);
    if (const int error = writeAll(fd.get(), bytes)) fail("written", file, error);
    if (const int error = fd.close()) fail("written", file, error);
}

// Marks a new temporary file as ours for the launch's clean-up: an exclusive
// lock on its descriptor, held until the rename (a leftover whose lock is taken
// is a write under way, in this process or another), and the extended
// attribute kTemporaryMark holding the file's own name (a person's copy or a
// renamed file does not carry it). A file system without extended attributes
// takes no mark, and a leftover there stays.
void markTemporary(int fd, const std::string& name) {
    ::flock(fd, LOCK_EX | LOCK_NB);
    ::fsetxattr(fd, kTemporaryMark, name.data(), name.size(), 0);
}

// Renames the temporary file over the target, then makes the rename durable.
// `held` is the temporary's descriptor, still open: its lock lasts until the
// rename, and the document it became loses the temporary's mark.
void moveIntoPlace(const std::string& temporary, const std::filesystem::path& target,
                   const std::filesystem::path& folder, const std::filesystem::path& file, FileDescriptor& held) {
    if (detail::beforeRename) detail::beforeRename(temporary);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        fail("written", file, error);
    }
    ::fremovexattr(held.get(), kTemporaryMark);
    held.close();
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
}

// The temporary file's name beside the target: "." + its name + "." + suffix.
std::string temporaryName(const std::filesystem::path& target, const std::string& suffix) {
    return "." + target.filename().string() + "." + suffix;
}

// The new content in an anonymous file that gets a name only just before the
// rename, so that a process killed while writing leaves nothing behind. False when
// the file system offers no anonymous files (nothing was written then).
bool replaceThroughAnonymousFile(const Content& content, const std::filesystem::path& target,
                                 const std::filesystem::path& folder, const std::filesystem::path& file) {
    FileDescriptor fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return false;
        fail("written", file, errno);
    }
    // An exception leaves with the descriptor, and the nameless file with it.
    if (const int error = prepare(fd.get(), content)) fail("written", file, error);
    const std::string descriptor = "/proc/self/fd/" + std::to_string(fd.get());
    std::string temporary;
    for (int attempt = 0;; ++attempt) {
        const std::string name = temporaryName(target, Uuid::random().uuidString().substr(0, 8));
        temporary = (folder / name).string();
        markTemporary(fd.get(), name);
        if (::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
        const int error = errno;
        if (error == EEXIST && attempt < 16) continue;
        // Without /proc the anonymous file cannot be named: write a named one instead.
        if (error == ENOENT) return false;
        fail("written", file, error);
    }
    moveIntoPlace(temporary, target, folder, file, fd);
    return true;
}

void replaceThroughNamedFile(const Content& content, const std::filesystem::path& target,
                             const std::filesystem::path& folder, const std::filesystem::path& file) {
    std::string temporary = (folder / temporaryName(target, "XXXXXX")).string();
    FileDescriptor fd(::mkstemp(temporary.data()));
    if (fd.get() < 0) fail("written", file, errno);
    markTemporary(fd.get(), std::filesystem::path(temporary).filename().string());
    // The lock and the mark stay with a second descriptor, so that closing the
    // first still reports a failed write-back before the rename.
    FileDescriptor held(::dup(fd.get()));
    int error = 0;
    try {
        error = held.get() < 0 ? errno : prepare(fd.get(), content);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    if (error == 0) error = fd.close();
    if (error != 0) {
        ::unlink(temporary.c_str());
        fail("written", file, error);
    }
    moveIntoPlace(temporary, target, folder, file, held);
}

}  // namespace

std::string readBytes(const std::filesystem::path& file) {
    // Non-blocking, so that opening a FIFO returns at once and can be refused.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) fail("read", file, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        fail("read", file, error);
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        fail("read", file, EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        refuse(file, "it is not a regular file", std::errc::invalid_argument);
    }
    const auto tooLarge = [&] {
        ::close(fd);
        refuse(file, "it is larger than " + std::to_string(kMaximumDocumentSize / (1024 * 1024)) +
                         " MB, more than any document holds",
               std::errc::file_too_large);
    };
    if (static_cast<uint64_t>(info.st_size) > kMaximumDocumentSize) tooLarge();
    std::string bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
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
        // Files whose size the system does not know in advance (/proc) are checked as they are read.
        if (bytes.size() + static_cast<size_t>(count) > kMaximumDocumentSize) tooLarge();
        bytes.append(buffer, static_cast<size_t>(count));
    }
    ::close(fd);
    return bytes;
}

namespace {

// True when the path names something that exists and is neither a regular file
// nor a folder (links followed).
bool isSpecialFile(const std::filesystem::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

void replace(const Content& content, const std::filesystem::path& file) {
    const std::filesystem::path target = followLinks(file);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    // Checked again at the end of the links, without opening anything there.
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) refuseWrite(file);
    if (!replaceThroughAnonymousFile(content, target, folder, file)) replaceThroughNamedFile(content, target, folder, file);
}

Content contentOf(const std::string& bytes) {
    return [&bytes](int fd) { return writeAll(fd, bytes); };
}

}  // namespace

void writeBytes(const std::string& bytes, const std::filesystem::path& file) {
    if (isSpecialFile(file)) refuseWrite(file);
    replace(contentOf(bytes), file);
}

void writeStreamed(const std::function<void(JsonTextWriter&)>& produce, const std::filesystem::path& file) {
    if (isSpecialFile(file)) refuseWrite(file);
    replace(
        [&produce](int fd) {
            // After a failed write the rest is still encoded (an encoding error
            // wins) but no longer written.
            int error = 0;
            JsonTextWriter out;
            out.streamTo([fd, &error](std::string_view text) {
                if (error == 0) error = writeAll(fd, text);
            });
            produce(out);
            out.finish();
            return error;
        },
        file);
}

void writeOutputBytes(const std::string& bytes, const std::filesystem::path& file) {
    if (isSpecialFile(file)) {
        writeInPlace(bytes, file);
        return;
    }
    replace(contentOf(bytes), file);
}

namespace detail {

void (*beforeRename)(const std::string& temporary) = nullptr;

void createFolderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    std::error_code code;
    if (!folder.empty()) std::filesystem::create_directories(folder, code);
    if (code) {
        throw FileError("The folder “" + folder.string() + "” could not be created: " + code.message() + ".", folder,
                        code);
    }
}

}  // namespace detail

bool remove(const std::filesystem::path& file) {
    if (::unlink(file.c_str()) == 0) return true;
    if (errno == ENOENT) return false;
    fail("removed", file, errno);
}

}  // namespace lumenta::JSONFile
