// Writes the settings file of a library of COUNT presets of the demo displays,
// exactly as the app saves it, to FILE (its folder made), then prints the heap
// that library holds once read back, in MiB: what the library itself costs a
// running app. Used by bench/library-memory.sh.
//
//   library_file COUNT FILE
#include "DisplayCore/Persistence/JSONFile.h"
#include "DisplayCore/Persistence/SettingsStore.h"
#include "bench/BenchApplication.h"
#include "bench/LibrarySettings.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    using namespace lumenta;
    if (argc != 3) {
        std::fprintf(stderr, "Usage: library_file COUNT FILE\n");
        return 2;
    }
    const long long count = std::atoll(argv[1]);
    const std::filesystem::path file = argv[2];
    try {
        (void)bench::application();
        const std::string settings = bench::settingsWithLibrary(count);
        if (settings.empty()) throw std::runtime_error("no settings file was written");
        std::filesystem::create_directories(file.parent_path());
        JSONFile::writeBytes(settings, file);
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        const Preferences library = SettingsStore{.url = file}.load();
        const size_t after = mallinfo2().uordblks;
        if (library.presets.size() != static_cast<size_t>(count)) throw std::runtime_error("the library did not read back");
        std::printf("%.2f\n", static_cast<double>(after - before) / (1024.0 * 1024.0));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "library_file: %s\n", error.what());
        return 1;
    }
    return 0;
}
