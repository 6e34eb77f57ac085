/*
 * Builds the running system's version text for diagnostics from the os-release PRETTY_NAME, or
 * "Linux", plus the kernel release reported by uname. osReleasePrettyName scans the text line by
 * line and unquotes the value. Both operatingSystemVersion forms read a file through
 * JSONFile::readBytes and pass the name to describe, which appends ", kernel" and the release only
 * when uname gives one. The form without a path tries /etc/os-release and moves on to
 * /usr/lib/os-release only when that file is not found.
 */
#include "DisplayCore/Support/OperatingSystem.h"

#include "DisplayCore/Persistence/FileError.h"
#include "DisplayCore/Persistence/JSONFile.h"

#include <sys/utsname.h>

namespace lumenta {

namespace {

constexpr std::string_view kDefaultName = "Linux";

// Value of an assignment's right-hand side: unquoted as it stands, in single
// quotes literally, in double quotes with \" \\ \$ \` unescaped.
std::string unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
        return std::string(value.substr(1, value.size() - 2));
    }
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        const std::string_view inner = value.substr(1, value.size() - 2);
        std::string result;
        result.reserve(inner.size());
        for (size_t i = 0; i < inner.size(); ++i) {
            constexpr std::string_view escaped = "\"\\$`";
            // A backslash is dropped only before one of these four characters, so "a\nb" keeps its
            // backslash, and a lone backslash at the end is kept as it is.
            if (inner[i] == '\\' && i + 1 < inner.size() && escaped.find(inner[i + 1]) != std::string_view::npos) ++i;
            result.push_back(inner[i]);
        }
        return result;
    }
    return std::string(value);
}

std::string kernelRelease() {
    struct utsname names{};
    // A failed uname gives an empty release, which describe treats as no kernel part, leaving the
    // name alone.
    if (::uname(&names) != 0) return {};
    return names.release;
}

std::string describe(std::string name) {
    const std::string kernel = kernelRelease();
    if (kernel.empty()) return name;
    return name + ", kernel " + kernel;
}

}  // namespace

std::string osReleasePrettyName(std::string_view text) {
    std::string name(kDefaultName);
    size_t start = 0;
    // The test uses <= so that text after the last newline is still visited. For "A\n" the loop
    // sees "A", then an empty line at offset 2, and stops when start reaches 3.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        constexpr std::string_view key = "PRETTY_NAME=";
        // The key must begin the line: an indented or "export PRETTY_NAME=" line is skipped.
        if (line.substr(0, key.size()) != key) continue;
        // An empty value such as PRETTY_NAME="" puts the default name back rather than giving an
        // empty one.
        const std::string value = unquote(line.substr(key.size()));
        // The last assignment wins, as when the file is sourced by a shell.
        name = value.empty() ? std::string(kDefaultName) : value;
    }
    return name;
}

std::string operatingSystemVersion(const std::filesystem::path& osRelease) {
    std::string name(kDefaultName);
    try {
        name = osReleasePrettyName(JSONFile::readBytes(osRelease));
    } catch (const FileError&) {
        // No release file: the documented default name.
    }
    return describe(std::move(name));
}

std::string operatingSystemVersion() {
    try {
        return describe(osReleasePrettyName(JSONFile::readBytes("/etc/os-release")));
    } catch (const FileError& error) {
        // An /etc/os-release that exists but cannot be read gives the default name at once; only a
        // missing file falls through to the second location.
        if (!error.isNotFound()) return describe(std::string(kDefaultName));
    }
    return operatingSystemVersion("/usr/lib/os-release");
}

}  // namespace lumenta
