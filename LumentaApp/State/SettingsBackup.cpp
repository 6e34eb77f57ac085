#include "LumentaApp/State/SettingsBackup.h"

#include "DisplayCore/Persistence/FileError.h"
#include "DisplayCore/Support/FileDescriptor.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumenta::SettingsBackup {

namespace {

namespace fs = std::filesystem;

FileError failure(const fs::path& file, const std::string& what, int error) {
    const std::error_code code(error, std::generic_category());
    return FileError("The settings backup “" + file.filename().string() + "” could not be " + what + ": " +
                         code.message() + ".",
                     file, code);
}

// Copies everything from `from` to `to`; the error number of the first failure, else 0.
int copyAll(int from, int to) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) return 0;
        if (const int error = writeAll(to, std::string_view(buffer, static_cast<size_t>(got)))) return error;
    }
}

}  // namespace

std::string fileName(const Uuid& uuid) { return "settings-backup-" + uuid.uuidString() + ".json"; }

std::optional<fs::path> backUp(const fs::path& settings, const UuidSource& uuids) {
    // Opened directly: a file that is not there needs no backup. Non-blocking, so
    // that a FIFO in its place is refused instead of waited on.
    FileDescriptor source(::open(settings.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (source.get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        const std::error_code code(errno, std::generic_category());
        throw FileError("The file “" + settings.filename().string() + "” could not be read: " + code.message() + ".",
                        settings, code);
    }
    struct stat info {};
    if (::fstat(source.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        throw FileError("The file “" + settings.filename().string() + "” could not be read: it is not a regular file.",
                        settings, std::make_error_code(std::errc::invalid_argument));
    }

    const fs::path backup = settings.parent_path() / fileName(uuids());
    // O_EXCL: an existing file of that name is never replaced.
    FileDescriptor target(::open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (target.get() < 0) throw failure(backup, "created", errno);

    int error = copyAll(source.get(), target.get());
    if (error == 0 && ::fsync(target.get()) != 0) error = errno;
    if (error == 0) error = target.close();
    if (error != 0) {
        // No half-made backup stays behind.
        ::unlink(backup.c_str());
        throw failure(backup, "written", error);
    }
    return backup;
}

}  // namespace lumenta::SettingsBackup
