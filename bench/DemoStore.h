#pragma once

#include "LumentaApp/State/AppStore.h"
#include "bench/HeldTimerQueue.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace lumenta::bench {

// An app store over the demo backend in a temporary data folder, with its
// one-second timer held for the benchmark to fire; the folder goes with it.
class DemoStore {
public:
    // `prepare` may put files into the data folder before the store reads it.
    // Unless `awaitSettings` is off, the settings file read at launch (on a
    // worker) has been applied when the constructor returns.
    explicit DemoStore(const std::string& folderPrefix,
                       const std::function<void(const std::filesystem::path&)>& prepare = {},
                       bool awaitSettings = true);
    ~DemoStore();
    DemoStore(const DemoStore&) = delete;
    DemoStore& operator=(const DemoStore&) = delete;

    AppStore& store() { return *store_; }
    HeldTimerQueue& queue() { return queue_; }
    const std::filesystem::path& folder() const { return folder_; }
    // Starts a change to another mode of the first display that has one; false
    // when no display has another mode.
    bool changeToAnotherMode();

private:
    std::filesystem::path folder_;
    HeldTimerQueue queue_;
    std::unique_ptr<AppStore> store_;
};

}  // namespace lumenta::bench
