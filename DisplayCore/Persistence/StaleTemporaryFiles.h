#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace lumenta {

// Temporary files our writers leave behind when the process is killed between
// naming the file and renaming it over the document. A name alone proves
// nothing (a person may name a copy anything): a file is taken only when
// JSONFile's mark on it still names the file itself, nobody holds its writer's
// lock (no write is under way, in any process), and it is a regular file of
// this user, older than any write lasts.
namespace StaleTemporaryFiles {

// A write takes milliseconds; a file this old is no write under way.
inline constexpr std::chrono::seconds kMinimumAge{10};

// JSONFile's naming: "." + document + "." + 8 upper-case hexadecimal digits (or
// the 6 letters and digits of its named fallback).
bool isDocumentTemporary(std::string_view name, std::string_view document);

// Removes, from the folder itself (not below), each file whose name matches and
// that is proven ours as above, last changed more than kMinimumAge before
// `now`. Gives what was removed; a folder that cannot be read removes nothing.
std::vector<std::filesystem::path> remove(const std::filesystem::path& folder,
                                          const std::function<bool(std::string_view)>& matches,
                                          std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace StaleTemporaryFiles

}  // namespace lumenta
