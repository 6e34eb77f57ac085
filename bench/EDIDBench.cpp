#include "DisplayCore/Codecs/EDID.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using lumenta::EDID;

// The shared real samples: $LUMENTA_SHARED_DATA_DIR/edid, else ../shared/data/edid
// beside the repository.
std::vector<std::string> realSamples() {
    std::filesystem::path folder;
    if (const char* dir = std::getenv("LUMENTA_SHARED_DATA_DIR")) {
        folder = std::filesystem::path(dir) / "edid";
    } else {
        folder = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "shared" / "data" / "edid";
    }
    std::vector<std::string> blobs;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file() || it->path().extension() != ".bin") continue;
        std::ifstream in(it->path(), std::ios::binary);
        blobs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return blobs;
}

// Every real sample once per iteration; the ones with a bad checksum throw.
void BM_EDIDParseRealSamples(benchmark::State& state) {
    const std::vector<std::string> blobs = realSamples();
    if (blobs.empty()) {
        state.SkipWithError("no shared EDID samples");
        return;
    }
    int64_t bytes = 0;
    for (const std::string& blob : blobs) bytes += static_cast<int64_t>(blob.size());
    for (auto _ : state) {
        for (const std::string& blob : blobs) {
            try {
                benchmark::DoNotOptimize(EDID::parse(blob));
            } catch (const EDID::ParseError& error) {
                benchmark::DoNotOptimize(error.kind());
            }
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(blobs.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}
BENCHMARK(BM_EDIDParseRealSamples);

}  // namespace
