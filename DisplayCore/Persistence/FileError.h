#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace lumenta {

// A file that could not be read, written or removed. what() is one readable
// sentence naming the file and the cause; code() tells the cause to callers
// (std::errc::no_such_file_or_directory for a missing file).
class FileError : public std::runtime_error {
public:
    FileError(std::string sentence, std::filesystem::path path, std::error_code code)
        : std::runtime_error(std::move(sentence)), path_(std::move(path)), code_(code) {}

    const std::filesystem::path& path() const noexcept { return path_; }
    std::error_code code() const noexcept { return code_; }
    bool isNotFound() const noexcept { return code_ == std::errc::no_such_file_or_directory; }

private:
    std::filesystem::path path_;
    std::error_code code_;
};

}  // namespace lumenta
