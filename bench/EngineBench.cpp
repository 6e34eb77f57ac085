#include "DisplayCore/Demo/DemoBackend.h"
#include "DisplayCore/Engine/DisplayEngine.h"
#include "DisplayCore/Support/Date.h"
#include "bench/BenchFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// One preview-and-keep round trip over the demo backend: discover, validate, write
// recovery.json (fsync and rename), apply, rediscover, verify, then keep the
// change, which removes the record.
void BM_EnginePreviewAndKeep(benchmark::State& state) {
    BenchFolder folder;
    auto backend = std::make_shared<lumenta::DemoBackend>();
    lumenta::DisplayEngine engine(backend, lumenta::RecoveryStore{folder.path() / "recovery.json"});
    const lumenta::Date now = lumenta::currentDate();
    bool large = false;
    for (auto _ : state) {
        large = !large;
        engine.previewMode("demo-studio", large ? "large" : "space", now);
        engine.confirm(now);
    }
    if (engine.pending()) state.SkipWithError("a change was left pending");
}
BENCHMARK(BM_EnginePreviewAndKeep)->Unit(benchmark::kMicrosecond);

}  // namespace
