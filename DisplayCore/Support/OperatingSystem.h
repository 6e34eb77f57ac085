#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lumenta {

// The human-readable version text of the running system, as the diagnostics
// report shows it: the distribution's PRETTY_NAME from os-release and the
// kernel release, e.g. "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64".
// Reads /etc/os-release, or /usr/lib/os-release when the first is missing.
std::string operatingSystemVersion();
// The same from the given os-release file. A file that is missing, unreadable
// or without PRETTY_NAME gives "Linux", the name os-release documents as default.
std::string operatingSystemVersion(const std::filesystem::path& osRelease);

// The PRETTY_NAME of an os-release text (shell-style assignments, values
// optionally quoted); "Linux" when it has none.
std::string osReleasePrettyName(std::string_view osReleaseText);

}  // namespace lumenta
