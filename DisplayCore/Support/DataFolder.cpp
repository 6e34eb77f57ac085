/*
 * Works out where the app keeps its files, from XDG_DATA_HOME and HOME, falling back to the user
 * database when HOME is unusable. The path helpers then append fixed folder and file names without
 * touching the disk. applicationSupportFolder is the one place that throws when no absolute base
 * is known.
 */
#include "DisplayCore/Support/DataFolder.h"

#include "DisplayCore/Persistence/FileError.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace lumenta {

namespace {

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string homeFromUserDatabase() {
    // sysconf returns -1 when it has no suggestion; 4096 bytes is used then.
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    size_t size = suggested > 0 ? static_cast<size_t>(suggested) : 4096;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::vector<char> buffer(size);
        struct passwd entry{};
        struct passwd* found = nullptr;
        const int error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        // ERANGE means the buffer was too small, so the loop doubles it and retries. Both the size
        // check and the eight attempts bound the growth.
        if (error == ERANGE && size <= (size_t{1} << 24)) {
            size *= 2;
            continue;
        }
        // A failed lookup gives an empty home, which applicationSupportFolder treats as unknown.
        if (error != 0 || found == nullptr || found->pw_dir == nullptr) return {};
        return found->pw_dir;
    }
    return {};
}

}  // namespace

UserEnvironment currentUserEnvironment() {
    UserEnvironment environment;
    if (const char* value = std::getenv("XDG_DATA_HOME")) environment.xdgDataHome = value;
    if (const char* value = std::getenv("HOME")) environment.home = value;
    // For example, HOME set to "" or "home/me" triggers the database lookup.
    if (!isAbsolute(environment.home)) environment.home = homeFromUserDatabase();
    return environment;
}

std::filesystem::path applicationSupportFolder(const UserEnvironment& environment) {
    if (isAbsolute(environment.xdgDataHome)) return environment.xdgDataHome;
    if (isAbsolute(environment.home)) return std::filesystem::path(environment.home) / ".local" / "share";
    throw FileError("The data folder could not be found because the home folder is not known.", {},
                    std::make_error_code(std::errc::invalid_argument));
}

std::filesystem::path dataFolder(bool demo, const UserEnvironment& environment) {
    return applicationSupportFolder(environment) / (demo ? "Lumenta-Demo" : "Lumenta");
}

std::filesystem::path disconnectedDisplaysFile(const UserEnvironment& environment) {
    // The demo flag is fixed to false here, so both modes resolve the same file.
    return dataFolder(false, environment) / "disconnected-displays.json";
}

std::filesystem::path recoveryFile(const std::filesystem::path& folder) { return folder / "recovery.json"; }

std::filesystem::path settingsFile(const std::filesystem::path& folder) { return folder / "settings.json"; }

std::filesystem::path virtualDisplaysFile(const std::filesystem::path& folder) {
    return folder / "virtual-displays.json";
}

}  // namespace lumenta
