#pragma once

#include "LumentaApp/State/AppStore.h"
#include "bench/HeldTimerQueue.h"

#include <filesystem>
#include <memory>
#include <string>

namespace lumenta::bench {

// An app store over the demo backend in a temporary data folder, with its
// one-second timer held for the benchmark to fire; the folder goes with it.
class DemoStore {
public:
    explicit DemoStore(const std::string& folderPrefix);
    ~DemoStore();
    DemoStore(const DemoStore&) = delete;
    DemoStore& operator=(const DemoStore&) = delete;

    AppStore& store() { return *store_; }
    HeldTimerQueue& queue() { return queue_; }

private:
    std::filesystem::path folder_;
    HeldTimerQueue queue_;
    std::unique_ptr<AppStore> store_;
};

}  // namespace lumenta::bench
