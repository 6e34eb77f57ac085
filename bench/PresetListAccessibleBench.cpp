// What a screen reader's walk over the presets list costs inside the app, per
// item, over 100, 2,000 and 10,000 presets: counting the list (each child and
// its role, and the id the desktop bridge registers it under, as the bridge
// answers a count), and reading every item's name and description. A reader
// counts the list on entering it; over the bus each of those answers is a round
// trip, so this is the app's own share of that walk.
#include "LumentaApp/MainWindow/PresetList.h"
#include "LumentaApp/MainWindow/PresetsView.h"
#include "LumentaApp/Shell/LumentaApp.h"
#include "LumentaApp/Shell/MainScene.h"
#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/State/AppUpdater.h"
#include "bench/BenchApplication.h"
#include "bench/DemoStore.h"
#include "bench/LibrarySettings.h"

#include <QAccessible>
#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace lumenta;

// The demo store's main window on the presets page over `count` presets.
struct PresetsPage {
    explicit PresetsPage(int64_t count) {
        store.setPreferences(bench::withLibrary(store.preferences(), count, store.displays()));
        const AppDelegate::Views views = LumentaApp::views();
        window = std::make_unique<MainScene>([&] { return views.makeMainContent(store, updater); });
        window->resize(860, 600);
        window->show();
        store.setSelection(SidebarItem::page(AppPage::presets));
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        if (auto* list = window->findChild<PresetList*>()) iface = QAccessible::queryAccessibleInterface(list);
    }

    QApplication& app = bench::application();
    bench::DemoStore demo{"lumenta-preset-list-a11y-bench"};
    AppStore& store = demo.store();
    AppUpdater updater{demo.queue(), AppUpdater::Setup{}};
    std::unique_ptr<MainScene> window;
    QAccessibleInterface* iface = nullptr;
};

// Every child and its role, as a reader counts the list items; the first
// iteration also makes the items not shown.
void BM_PresetListCount(benchmark::State& state) {
    PresetsPage page(state.range(0));
    if (!page.iface || page.iface->childCount() != state.range(0)) {
        state.SkipWithError("no presets list of that length");
        return;
    }
    for (auto _ : state) {
        int items = 0;
        const int count = page.iface->childCount();
        for (int index = 0; index < count; ++index) {
            QAccessibleInterface* child = page.iface->child(index);
            if (child && child->isValid() && child->role() == QAccessible::ListItem) {
                benchmark::DoNotOptimize(QAccessible::uniqueId(child));
                ++items;
            }
        }
        benchmark::DoNotOptimize(items);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PresetListCount)->Arg(100)->Arg(2'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);

// Every item's name, description, place among its siblings and state, as a
// client reading the whole list asks them.
void BM_PresetListReadItems(benchmark::State& state) {
    PresetsPage page(state.range(0));
    if (!page.iface || page.iface->childCount() != state.range(0)) {
        state.SkipWithError("no presets list of that length");
        return;
    }
    for (auto _ : state) {
        const int count = page.iface->childCount();
        for (int index = 0; index < count; ++index) {
            QAccessibleInterface* child = page.iface->child(index);
            if (!child) continue;
            benchmark::DoNotOptimize(child->text(QAccessible::Name));
            benchmark::DoNotOptimize(child->text(QAccessible::Description));
            benchmark::DoNotOptimize(page.iface->indexOfChild(child));
            benchmark::DoNotOptimize(child->state());
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PresetListReadItems)->Arg(100)->Arg(2'000)->Arg(10'000)->Unit(benchmark::kMicrosecond);

}  // namespace
