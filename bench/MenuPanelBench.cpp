#include "LumentaApp/Menu/MenuPanel.h"
#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/State/AppUpdater.h"
#include "bench/BenchApplication.h"
#include "bench/DemoStore.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>


namespace {

using namespace lumenta;

using bench::DemoStore;
using bench::HeldTimerQueue;

struct DemoPanel {
    QApplication& app = bench::application();
    DemoStore demo{"lumenta-menu-bench"};
    AppStore& store = demo.store();
    HeldTimerQueue& queue = demo.queue();
    AppUpdater updater{queue, AppUpdater::Setup{}};
};

// Building the whole panel over the demo displays and drawing it once.
void BM_MenuPanelBuildAndGrab(benchmark::State& state) {
    DemoPanel demo;
    for (auto _ : state) {
        MenuPanel panel(demo.store, demo.updater, [] {});
        panel.resize(panel.sizeHint());
        QPixmap image = panel.grab();
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_MenuPanelBuildAndGrab)->Unit(benchmark::kMillisecond);

// One countdown second reaching a built panel while a change is pending
// (the panel is not shown, so this is the update without the drawing).
void BM_MenuPanelCountdownUpdate(benchmark::State& state) {
    DemoPanel demo;
    MenuPanel panel(demo.store, demo.updater, [] {});
    panel.resize(panel.sizeHint());
    for (const auto& display : demo.store.displays()) {
        if (!display.currentMode) continue;
        for (const auto& mode : display.modes) {
            if (mode.id != display.currentMode->id) {
                demo.store.changeMode(mode, display);
                break;
            }
        }
        if (demo.store.hasPendingChange()) break;
    }
    if (!demo.store.hasPendingChange() || !demo.queue.timerRunning()) {
        state.SkipWithError("no pending change in the demo");
        return;
    }
    const int built = panel.rowsBuilt();
    for (auto _ : state) {
        demo.queue.nextCountdownSecond();
    }
    if (panel.rowsBuilt() != built) state.SkipWithError("the update rebuilt rows");
}
BENCHMARK(BM_MenuPanelCountdownUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
