#include "DisplayCore/Codecs/CubeLUT.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using lumenta::CubeLUT;

// An identity table as colour tools write it: six decimals, one line per
// sample, red fastest.
std::string identityText(int size) {
    std::string text = "TITLE \"Identity\"\nLUT_3D_SIZE " + std::to_string(size) + "\n";
    const double last = size - 1;
    char line[96];
    for (int b = 0; b < size; ++b) {
        for (int g = 0; g < size; ++g) {
            for (int r = 0; r < size; ++r) {
                const int length = std::snprintf(line, sizeof line, "%.6f %.6f %.6f\n", r / last, g / last, b / last);
                text.append(line, static_cast<size_t>(length));
            }
        }
    }
    return text;
}

// Bytes the allocator hands out at the moment (glibc).
double heapInUse() {
    return static_cast<double>(mallinfo2().uordblks);
}

// Whole-text parse; reports the text rate and the heap the parsed table keeps
// against the size of its samples.
void BM_CubeLUTParse(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const std::string text = identityText(size);
    double retained = 0;
    for (auto _ : state) {
        const double before = heapInUse();
        CubeLUT table = CubeLUT::parse(text);
        retained = heapInUse() - before;
        benchmark::DoNotOptimize(table.samples.data());
    }
    const double samplesBytes = static_cast<double>(size) * size * size * sizeof(CubeLUT::RGB);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["text_MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["table_heap_MB"] = retained / 1e6;
    state.counters["heap_per_sample_byte"] = retained / samplesBytes;
}
BENCHMARK(BM_CubeLUTParse)->Arg(33)->Arg(65)->Unit(benchmark::kMillisecond);

// One million colours through a 33-point table, spread over and beyond the domain.
void BM_CubeLUTSample(benchmark::State& state) {
    const CubeLUT table = CubeLUT::parse(identityText(33));
    std::mt19937 random(33);
    std::uniform_real_distribution<double> component(-0.1, 1.1);
    std::vector<CubeLUT::RGB> inputs(1'000'000);
    for (CubeLUT::RGB& input : inputs) input = {component(random), component(random), component(random)};
    for (auto _ : state) {
        double sum = 0;
        for (const CubeLUT::RGB& input : inputs) sum += table.sample(input).green;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(inputs.size()));
}
BENCHMARK(BM_CubeLUTSample)->Unit(benchmark::kMillisecond);

}  // namespace
