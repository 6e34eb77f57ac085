#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

namespace lumenta {

// Reading one file for the file inspectors.
namespace FileToolsReader {

inline constexpr int64_t kEDIDLimit = 32768;
inline constexpr int64_t kCubeLimit = 67108864;

// A refusal of the inspector, worded for the user.
class ImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of a regular file of at most `maximumBytes`. The file is opened
// without blocking (a FIFO or a device put in its place cannot hang the read)
// and checked through the open descriptor, so what is checked is what is read.
// Throws ImportError: "Choose a regular file.", "This inspector accepts files
// up to <max> bytes." and "File exceeds the import limit." (it grew after the
// check); system failures with the system's description.
// `afterCheck` runs between the check and the read (tests grow the file there).
std::string read(const std::filesystem::path& path, int64_t maximumBytes,
                 const std::function<void()>& afterCheck = {});

}  // namespace FileToolsReader
}  // namespace lumenta
