// What the app costs at rest and per one-second countdown tick with its
// windows up: the real main window (MainView inside its window, as the app
// builds it) and the status panel over the demo displays, shown offscreen. Each
// iteration runs the store's timer if it runs one and then the event loop's
// turn, so the repaints and layouts it causes are measured with it; the
// counters give the paint events and layout requests per iteration. With LUMENTA_BENCH_WIDGETS set, the countdown benchmark writes to
// standard error which widgets a countdown tick repaints or lays out again.
#include "DisplayCore/Model/DisplayPreset.h"
#include "LumentaApp/Shell/LumentaApp.h"
#include "LumentaApp/Shell/MainScene.h"
#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/State/AppUpdater.h"
#include "bench/BenchApplication.h"
#include "bench/DemoStore.h"
#include "tests/app/support/WidgetEventCounter.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace lumenta;

using bench::DemoStore;

// The demo store with the main window and the panel shown, and `presets` saved
// presets in its library.
struct ShownApp {
    explicit ShownApp(int64_t presets, bool presetsPage) {
        if (presets > 0) {
            Preferences preferences = store.preferences();
            for (int64_t i = 0; i < presets; ++i) {
                preferences.presets.push_back(DisplayPreset::make("Preset " + std::to_string(i), store.displays()));
            }
            store.setPreferences(std::move(preferences));
        }
        const AppDelegate::Views views = LumentaApp::views();
        window = std::make_unique<MainScene>([&] { return views.makeMainContent(store, updater); });
        if (presetsPage) store.setSelection(SidebarItem::page(AppPage::presets));
        window->show();
        panel.reset(views.makePanelContent(store, updater, [] {}));
        panel->resize(panel->sizeHint());
        panel->show();
        settle();
    }
    ~ShownApp() {
        panel.reset();
        window.reset();
    }

    static void settle() {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }

    // Starts a change to another mode of the first display that has one.
    bool startChange() {
        for (const lumenta::Display& display : store.displays()) {
            if (!display.currentMode) continue;
            for (const DisplayMode& mode : display.modes) {
                if (mode.id == display.currentMode->id) continue;
                store.changeMode(mode, display);
                settle();
                return store.hasPendingChange();
            }
        }
        return false;
    }

    QApplication& app = bench::application();
    DemoStore demo{"lumenta-rest-bench"};
    AppStore& store = demo.store();
    AppUpdater updater{demo.queue(), AppUpdater::Setup{}};
    std::unique_ptr<MainScene> window;
    std::unique_ptr<QWidget> panel;
};

void report(benchmark::State& state, const test::WidgetEventCounter& counter) {
    state.counters["paints/tick"] = benchmark::Counter(counter.paints(), benchmark::Counter::kAvgIterations);
    state.counters["layouts/tick"] = benchmark::Counter(counter.layoutRequests(), benchmark::Counter::kAvgIterations);
}

// One second at rest: the store runs no timer while nothing is pending, so
// all there is to run is the event loop's turn. Arguments: the presets in the
// library, and 1 to show the presets page (else the main display's page). The
// "timers" counter is 1 if the store left a timer running at rest.
void BM_AppSecondAtRestWithWindowsShown(benchmark::State& state) {
    ShownApp app(state.range(0), state.range(1) != 0);
    test::WidgetEventCounter counter;
    for (auto _ : state) {
        if (app.demo.queue().timerRunning()) app.demo.queue().timer();
        ShownApp::settle();
    }
    report(state, counter);
    state.counters["timers"] = app.demo.queue().timerRunning() ? 1 : 0;
}
BENCHMARK(BM_AppSecondAtRestWithWindowsShown)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({10'000, 0})
    ->Args({10'000, 1})
    ->Unit(benchmark::kMicrosecond);

// A tick while a change is pending: each one lands on another second of the
// countdown, cycling well before the change would run out.
void BM_AppCountdownTickWithWindowsShown(benchmark::State& state) {
    ShownApp app(0, false);
    if (!app.startChange() || !app.demo.queue().timerRunning()) {
        state.SkipWithError("no pending change in the demo");
        return;
    }
    test::WidgetEventCounter counter;
    int64_t second = 0;
    for (auto _ : state) {
        app.demo.queue().shift = std::chrono::seconds(++second % 18);
        app.demo.queue().timer();
        ShownApp::settle();
    }
    report(state, counter);
    if (!app.store.hasPendingChange()) state.SkipWithError("the change ran out during the benchmark");
    if (qEnvironmentVariableIsSet("LUMENTA_BENCH_WIDGETS")) {
        for (const QString& line : counter.reached()) std::fprintf(stderr, "%s\n", qPrintable(line));
        std::fprintf(stderr, "(over %lld ticks)\n", static_cast<long long>(state.iterations()));
    }
}
BENCHMARK(BM_AppCountdownTickWithWindowsShown)->Unit(benchmark::kMicrosecond);

}  // namespace
