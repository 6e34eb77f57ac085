#include "DisplayCore/Demo/DemoBackend.h"
#include "LumentaApp/Menu/MenuPanel.h"
#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/State/AppUpdater.h"
#include "LumentaApp/State/MemoryDefaults.h"
#include "bench/HeldTimerQueue.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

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

using bench::HeldTimerQueue;

struct DemoPanel {
    DemoPanel() {
        application();
        std::string pattern = (std::filesystem::temp_directory_path() / "lumenta-menu-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        AppStoreServices services;
        services.simulated = true;
        services.dataFolder = folder;
        services.queue = &queue;
        services.defaults = std::make_shared<MemoryDefaults>();
        services.makeBackend = [] { return std::make_shared<DemoBackend>(); };
        services.makeVirtualDisplayController = [] { return std::make_unique<VirtualDisplayController>(nullptr); };
        services.makePictureInPicture = [](CaptureQueue post) {
            return std::make_unique<PictureInPictureController>(nullptr, nullptr, std::move(post));
        };
        store = std::make_unique<AppStore>(std::move(services));
        updater = std::make_unique<AppUpdater>(queue, AppUpdater::Setup{});
    }
    ~DemoPanel() {
        updater.reset();
        store.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    HeldTimerQueue queue;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<AppUpdater> updater;
};

// Building the whole panel over the demo displays and drawing it once.
void BM_MenuPanelBuildAndGrab(benchmark::State& state) {
    DemoPanel demo;
    for (auto _ : state) {
        MenuPanel panel(*demo.store, *demo.updater, [] {});
        panel.resize(panel.sizeHint());
        QPixmap image = panel.grab();
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_MenuPanelBuildAndGrab)->Unit(benchmark::kMillisecond);

// One countdown second reaching a built panel while a change is pending.
void BM_MenuPanelCountdownUpdate(benchmark::State& state) {
    DemoPanel demo;
    MenuPanel panel(*demo.store, *demo.updater, [] {});
    panel.resize(panel.sizeHint());
    for (const auto& display : demo.store->displays()) {
        if (!display.currentMode) continue;
        for (const auto& mode : display.modes) {
            if (mode.id != display.currentMode->id) {
                demo.store->changeMode(mode, display);
                break;
            }
        }
        if (demo.store->hasPendingChange()) break;
    }
    if (!demo.store->hasPendingChange() || !demo.queue.timer) {
        state.SkipWithError("no pending change in the demo");
        return;
    }
    const int built = panel.rowsBuilt();
    for (auto _ : state) demo.queue.timer();
    if (panel.rowsBuilt() != built) state.SkipWithError("the update rebuilt rows");
}
BENCHMARK(BM_MenuPanelCountdownUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
