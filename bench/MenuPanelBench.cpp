#include "LumentaApp/Menu/MenuPanel.h"
#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/State/AppUpdater.h"
#include "bench/DemoStore.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>


namespace {

using namespace lumenta;

// Widgets need an application; the benchmarks run offscreen.
QApplication& application() {
    static int argc = 1;
    static char name[] = "menu-panel-bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

using bench::DemoStore;
using bench::HeldTimerQueue;

struct DemoPanel {
    QApplication& app = application();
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

// One countdown second reaching a built panel while a change is pending.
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
    if (!demo.store.hasPendingChange() || !demo.queue.timer) {
        state.SkipWithError("no pending change in the demo");
        return;
    }
    const int built = panel.rowsBuilt();
    for (auto _ : state) demo.queue.timer();
    if (panel.rowsBuilt() != built) state.SkipWithError("the update rebuilt rows");
}
BENCHMARK(BM_MenuPanelCountdownUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
