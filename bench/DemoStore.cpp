#include "bench/DemoStore.h"

#include "DisplayCore/Demo/DemoBackend.h"
#include "LumentaApp/State/MemoryDefaults.h"

#include <QCoreApplication>

#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace lumenta::bench {

DemoStore::DemoStore(const std::string& folderPrefix,
                     const std::function<void(const std::filesystem::path&)>& prepare, bool awaitSettings) {
    std::string pattern = (std::filesystem::temp_directory_path() / (folderPrefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    if (prepare) prepare(folder_);
    AppStoreServices services;
    services.simulated = true;
    services.dataFolder = folder_;
    services.queue = &queue_;
    services.defaults = std::make_shared<MemoryDefaults>();
    services.makeBackend = [] { return std::make_shared<DemoBackend>(); };
    services.makeVirtualDisplayController = [] { return std::make_unique<VirtualDisplayController>(nullptr); };
    services.makePictureInPicture = [](CaptureQueue post) {
        return std::make_unique<PictureInPictureController>(nullptr, nullptr, std::move(post));
    };
    store_ = std::make_unique<AppStore>(std::move(services));
    while (awaitSettings && store_->settingsLoading()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

DemoStore::~DemoStore() {
    store_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

bool DemoStore::changeToAnotherMode() {
    for (const Display& display : store_->displays()) {
        if (!display.currentMode) continue;
        for (const DisplayMode& mode : display.modes) {
            if (mode.id == display.currentMode->id) continue;
            store_->changeMode(mode, display);
            return true;
        }
    }
    return false;
}

}  // namespace lumenta::bench
