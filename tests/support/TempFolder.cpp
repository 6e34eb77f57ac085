/*
 * Creates a uniquely named folder under the system temporary directory and deletes it, with
 * everything inside, when the TempFolder is destroyed. Also provides helpers that read or write a
 * whole file as bytes.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace lumenta::test {

TempFolder::TempFolder() {
    // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable buffer that
    // ends in exactly those characters.
    std::string pattern = (std::filesystem::temp_directory_path() / "lumenta-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing, and removal failures are
    // dropped.
    std::filesystem::remove_all(path_, ignored);
}

std::string readFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFileBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    out << bytes;
    // Flushing before the function returns reports write failures here instead of losing them when
    // the stream closes.
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace lumenta::test
