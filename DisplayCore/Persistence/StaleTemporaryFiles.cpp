#include "DisplayCore/Persistence/StaleTemporaryFiles.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace lumenta::StaleTemporaryFiles {

namespace {

bool isUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLetter(char c) { return isLower(c) || isUpper(c); }
bool isLetterOrDigit(char c) { return (c >= '0' && c <= '9') || isLetter(c); }

// The part of `name` after `prefix`, or nothing when it does not start so.
bool suffixAfter(std::string_view name, std::string_view prefix, std::string_view& suffix) {
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return false;
    suffix = name.substr(prefix.size());
    return true;
}

bool allOf(std::string_view text, bool (*test)(char)) { return std::all_of(text.begin(), text.end(), test); }

}  // namespace

bool isDocumentTemporary(std::string_view name, std::string_view document) {
    const std::string prefix = "." + std::string(document) + ".";
    std::string_view suffix;
    if (document.empty() || !suffixAfter(name, prefix, suffix)) return false;
    return (suffix.size() == 8 && allOf(suffix, isUpperHex)) || (suffix.size() == 6 && allOf(suffix, isLetterOrDigit));
}

bool isSaveFileTemporary(std::string_view name, std::string_view document) {
    const std::string prefix = std::string(document) + ".";
    std::string_view suffix;
    if (document.empty() || !suffixAfter(name, prefix, suffix)) return false;
    if (suffix.size() != 6 || !allOf(suffix, isLetter)) return false;
    // Six random letters of both cases. A suffix a person would type (backup,
    // BROKEN, Before) may be the user's own copy: such a name is left alone,
    // which leaves behind at most one in 21 of the library's own leftovers.
    const bool lowerTail = allOf(suffix.substr(1), isLower);
    const bool upperAll = allOf(suffix, isUpper);
    return !lowerTail && !upperAll;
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
        if (!matches(path.filename().string())) continue;
        // lstat: a link of that name is not one of our files, whatever it points at.
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != user || info.st_mtime >= oldest) continue;
        if (::unlink(path.c_str()) == 0) removed.push_back(path);
    }
    return removed;
}

}  // namespace lumenta::StaleTemporaryFiles
