#pragma once

#include <filesystem>
#include <string>

namespace lumenta::test {

// A fresh folder under the system's temporary folder, removed with its content
// when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Whole content of a file as bytes; throws when it cannot be read.
std::string readFileBytes(const std::filesystem::path& file);
// Writes the bytes, replacing the file; throws on failure.
void writeFileBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace lumenta::test
