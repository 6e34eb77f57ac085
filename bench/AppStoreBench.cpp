#include "LumentaApp/State/AppStore.h"
#include "bench/DemoStore.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

using namespace lumenta;

using bench::DemoStore;

const Display& studio(const AppStore& store) {
    for (const Display& display : store.displays()) {
        if (display.id == "demo-studio") return display;
    }
    throw std::runtime_error("no demo-studio display");
}

// The user picks a mode and keeps it: a preview (recovery.json written with fsync
// and rename, applied, rediscovered, published, logged), then confirm (the record
// removed, published, logged, More Space modes kept in the defaults).
void BM_AppStoreChangeModeAndConfirm(benchmark::State& state) {
    DemoStore demo("lumenta-store-bench");
    AppStore& store = demo.store();
    bool large = false;
    for (auto _ : state) {
        large = !large;
        const Display display = studio(store);
        const std::string wanted = large ? "large" : "space";
        const DisplayMode* mode = nullptr;
        for (const DisplayMode& candidate : display.modes) {
            if (candidate.id == wanted) mode = &candidate;
        }
        if (!mode) {
            state.SkipWithError("no such demo mode");
            break;
        }
        store.changeMode(*mode, display);
        store.confirm();
    }
    if (store.hasPendingChange() || store.errorMessage()) state.SkipWithError("a change failed or was left pending");
}
BENCHMARK(BM_AppStoreChangeModeAndConfirm)->Unit(benchmark::kMicrosecond);

// One firing of the one-second timer while a change is pending, on a store
// with no views attached: the store's own share of a countdown second (the
// timer runs only then). With the windows shown: BM_AppCountdownTickWithWindowsShown.
void BM_AppStoreCountdownTickWithoutViews(benchmark::State& state) {
    DemoStore demo("lumenta-store-bench");
    AppStore& store = demo.store();
    const Display display = studio(store);
    for (const DisplayMode& mode : display.modes) {
        if (display.currentMode && mode.id != display.currentMode->id) {
            store.changeMode(mode, display);
            break;
        }
    }
    if (!store.hasPendingChange() || !demo.queue().timerRunning()) {
        state.SkipWithError("no pending change in the demo");
        return;
    }
    for (auto _ : state) {
        demo.queue().nextCountdownSecond();
    }
    if (!store.hasPendingChange()) state.SkipWithError("the change ran out during the benchmark");
}
BENCHMARK(BM_AppStoreCountdownTickWithoutViews)->Unit(benchmark::kNanosecond);

}  // namespace
