// What the app costs at rest and per one-second countdown tick with its
// windows up: the real main window (MainView inside its window, as the app
// builds it) and the status panel over the demo displays, shown offscreen. Each
// iteration runs the store's timer if it runs one and then the event loop's
// turn, so the repaints and layouts it causes are measured with it; the
// counters give the paint events and layout requests per iteration. With
// LUMENTA_BENCH_WIDGETS set, the countdown benchmarks write to standard error
// which widgets the countdown repainted or laid out again.
#include "DisplayCore/Model/DisplayPreset.h"
#include "LumentaApp/Shell/LumentaApp.h"
#include "LumentaApp/Shell/MainScene.h"
#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/State/AppUpdater.h"
#include "bench/BenchApplication.h"
#include "bench/CountdownFloor.h"
#include "bench/DemoStore.h"
#include "tests/app/support/WidgetEventCounter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace lumenta;

using bench::DemoStore;

// Longer than any arrival animation of the card or the bar.
constexpr qint64 kArrivalMs = 600;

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
        // The first frames' layouts and repaints are over before anything is
        // measured (a long library's page takes many passes).
        test::WidgetEventCounter startUp;
        for (int pass = 0; pass < 100; ++pass) {
            const int before = startUp.paints() + startUp.layoutRequests();
            startUp.settle();
            if (startUp.paints() + startUp.layoutRequests() == before) break;
        }
    }
    ~ShownApp() {
        panel.reset();
        window.reset();
    }

    static void settle() {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }

    // Starts a change and reports whether it is pending.
    bool startChange() {
        if (!demo.changeToAnotherMode()) return false;
        settle();
        // The panel's window follows its content as the card arrives.
        panel->resize(panel->sizeHint());
        // The card's fade and the bar's slide run their course before the
        // ticks are measured.
        QElapsedTimer arrival;
        arrival.start();
        while (arrival.elapsed() < kArrivalMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        settle();
        return store.hasPendingChange();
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

// The counter names the widgets it reaches only when they are to be listed:
// naming costs more than a small repaint.
void keepNamesIfListed(test::WidgetEventCounter& counter) {
    counter.setNamesKept(qEnvironmentVariableIsSet("LUMENTA_BENCH_WIDGETS"));
}

// With LUMENTA_BENCH_WIDGETS set, which widgets the ticks repainted or laid out.
void listWidgets(const benchmark::State& state, const test::WidgetEventCounter& counter) {
    if (!qEnvironmentVariableIsSet("LUMENTA_BENCH_WIDGETS")) return;
    for (const QString& line : counter.reached()) std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fprintf(stderr, "(over %lld ticks)\n", static_cast<long long>(state.iterations()));
}

// One second at rest: the store runs no timer while nothing is pending, so
// all there is to run is the event loop's turn. Arguments: the presets in the
// library, and 1 to show the presets page (else the main display's page). The "timers" counter is 1 if the store left a timer
// running at rest.
void BM_AppSecondAtRestWithWindowsShown(benchmark::State& state) {
    ShownApp app(state.range(0), state.range(1) != 0);
    test::WidgetEventCounter counter;
    keepNamesIfListed(counter);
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
    ->Args({1'000, 1})
    ->Args({10'000, 1})
    ->Unit(benchmark::kMicrosecond);

// A tick while a change is pending: each one lands on another second of the
// countdown, cycling well before the change would run out. Two ticks of each
// cycle change the number of digits (10 to 9, and back from 2 to 19), where the
// seconds' texts measure anew and ask for a layout; the others ask for none.
void BM_AppCountdownTickWithWindowsShown(benchmark::State& state) {
    ShownApp app(0, false);
    if (!app.startChange() || !app.demo.queue().timerRunning()) {
        state.SkipWithError("no pending change in the demo");
        return;
    }
    test::WidgetEventCounter counter;
    keepNamesIfListed(counter);
    for (auto _ : state) {
        app.demo.queue().nextCountdownSecond();
        ShownApp::settle();
    }
    report(state, counter);
    if (!app.store.hasPendingChange()) state.SkipWithError("the change ran out during the benchmark");
    listWidgets(state, counter);
}
BENCHMARK(BM_AppCountdownTickWithWindowsShown)->Unit(benchmark::kMicrosecond);

// A whole second of the countdown as the app lives it: one tick, then the
// event loop for the rest of the second, so whatever the tick sets running
// (the card's rolling digits) is measured with it. CPU time per iteration is
// CPU per second, to be read beside BM_AppCountdownSecondFloorLabel. Argument:
// which windows are open: 0 the main window alone (the panel closed, as it
// mostly is), 1 the main window and the panel, 2 the panel alone (its digits
// roll).
void BM_AppCountdownSecondWithWindowsShown(benchmark::State& state) {
    ShownApp app(0, false);
    if (!app.startChange() || !app.demo.queue().timerRunning()) {
        state.SkipWithError("no pending change in the demo");
        return;
    }
    const int64_t shown = state.range(0);
    if (shown == 0) app.panel->hide();
    if (shown == 2) app.window->hide();
    state.SetLabel(shown == 0 ? "main window" : shown == 1 ? "main window and panel" : "panel");
    ShownApp::settle();
    test::WidgetEventCounter counter;
    keepNamesIfListed(counter);
    for (auto _ : state) {
        app.demo.queue().nextCountdownSecond();
        bench::runEventLoopFor(1000);
    }
    report(state, counter);
    if (!app.store.hasPendingChange()) state.SkipWithError("the change ran out during the benchmark");
    listWidgets(state, counter);
}
BENCHMARK(BM_AppCountdownSecondWithWindowsShown)->Arg(0)->Arg(1)->Arg(2)->Iterations(8)->Unit(benchmark::kMillisecond);

// The floor of the countdown's second, measured as it is: a shown label whose
// number changes once a second, then the event loop for the rest of the second.
void BM_AppCountdownSecondFloorLabel(benchmark::State& state) {
    bench::CountdownFloor floor;
    test::WidgetEventCounter counter;
    keepNamesIfListed(counter);
    for (auto _ : state) {
        floor.nextSecond();
        bench::runEventLoopFor(1000);
    }
    report(state, counter);
}
BENCHMARK(BM_AppCountdownSecondFloorLabel)->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace
