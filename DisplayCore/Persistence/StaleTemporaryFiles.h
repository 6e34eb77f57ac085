#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace lumenta {

// Temporary files our writers leave behind when the process is killed between
// making the file and renaming it over the document. Only names of our own
// making qualify, and a file is taken only when it is a regular file of this
// user, older than any write lasts.
namespace StaleTemporaryFiles {

// A write takes milliseconds; a file this old is no write under way.
inline constexpr std::chrono::seconds kMinimumAge{10};

// JSONFile's: "." + document + "." + 8 upper-case hexadecimal digits (or the 6
// letters and digits of its named fallback).
bool isDocumentTemporary(std::string_view name, std::string_view document);
// Qt's QSaveFile (through QTemporaryFile): document + "." + 6 random ASCII
// letters of either case. Only such names that no person would type qualify:
// not all lower case, not all upper case, not a capital then lower case.
bool isSaveFileTemporary(std::string_view name, std::string_view document);

// Removes, from the folder itself (not below), each file whose name matches and
// that is a regular file of this user last changed more than kMinimumAge before
// `now`. Gives what was removed; a folder that cannot be read removes nothing.
std::vector<std::filesystem::path> remove(const std::filesystem::path& folder,
                                          const std::function<bool(std::string_view)>& matches,
                                          std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace StaleTemporaryFiles

}  // namespace lumenta
