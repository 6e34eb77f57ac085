#include "DisplayCore/Codecs/GammaTable.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

lumenta::GammaTable ramp(int64_t entries) {
    std::vector<float> channel;
    channel.reserve(static_cast<size_t>(entries));
    for (int64_t i = 0; i < entries; ++i) {
        channel.push_back(static_cast<float>(i) / static_cast<float>(entries - 1));
    }
    return {.red = channel, .green = channel, .blue = channel};
}

// One dimming step as a slider drag produces it: scale with the default assist.
void BM_GammaTableDimmed(benchmark::State& state) {
    const lumenta::GammaTable table = ramp(state.range(0));
    double level = 0.2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lumenta::GammaTable::dimmed(table, level, 0.3));
        level = level < 0.9 ? level + 0.01 : 0.2;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_GammaTableDimmed)->Arg(256)->Arg(1024);

// Dimming without assist: scaling only, no power function.
void BM_GammaTableDimmedNoAssist(benchmark::State& state) {
    const lumenta::GammaTable table = ramp(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(lumenta::GammaTable::dimmed(table, 0.5, 0));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_GammaTableDimmedNoAssist)->Arg(256)->Arg(1024);

// The check and the read-back comparison that follow every write.
void BM_GammaTableIssueAndMatch(benchmark::State& state) {
    const lumenta::GammaTable table = lumenta::GammaTable::dimmed(ramp(256), 0.5, 0.3);
    const lumenta::GammaTable readBack = table;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lumenta::GammaTable::issue(table.red, table.green, table.blue));
        benchmark::DoNotOptimize(table.matches(readBack, lumenta::GammaTable::tolerance));
    }
}
BENCHMARK(BM_GammaTableIssueAndMatch);

}  // namespace
