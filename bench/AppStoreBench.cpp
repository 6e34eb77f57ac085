#include "DisplayCore/Demo/DemoBackend.h"
#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/State/MemoryDefaults.h"
#include "bench/HeldTimerQueue.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace lumenta;

using bench::HeldTimerQueue;

class StoreFolder {
public:
    StoreFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumenta-store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~StoreFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::unique_ptr<AppStore> makeStore(HeldTimerQueue& queue, const std::filesystem::path& folder) {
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
    return std::make_unique<AppStore>(std::move(services));
}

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
    StoreFolder folder;
    HeldTimerQueue queue;
    auto store = makeStore(queue, folder.path());
    bool large = false;
    for (auto _ : state) {
        large = !large;
        const Display display = studio(*store);
        const std::string wanted = large ? "large" : "space";
        const DisplayMode* mode = nullptr;
        for (const DisplayMode& candidate : display.modes) {
            if (candidate.id == wanted) mode = &candidate;
        }
        if (!mode) {
            state.SkipWithError("no such demo mode");
            break;
        }
        store->changeMode(*mode, display);
        store->confirm();
    }
    if (store->hasPendingChange() || store->errorMessage()) state.SkipWithError("a change failed or was left pending");
}
BENCHMARK(BM_AppStoreChangeModeAndConfirm)->Unit(benchmark::kMicrosecond);

// One firing of the one-second timer with nothing pending.
void BM_AppStoreIdleTick(benchmark::State& state) {
    StoreFolder folder;
    HeldTimerQueue queue;
    auto store = makeStore(queue, folder.path());
    if (!queue.timer) {
        state.SkipWithError("the store started no timer");
        return;
    }
    for (auto _ : state) queue.timer();
}
BENCHMARK(BM_AppStoreIdleTick)->Unit(benchmark::kNanosecond);

}  // namespace
