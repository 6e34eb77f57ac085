#include "DisplayCore/Model/DisplayError.h"

#include <benchmark/benchmark.h>

static void BM_DisplayErrorMake(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(lumenta::DisplayError::invalid("A rule was broken."));
    }
}
BENCHMARK(BM_DisplayErrorMake);
