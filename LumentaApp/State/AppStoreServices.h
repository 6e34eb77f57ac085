#pragma once

#include "DisplayCore/Engine/DisplayBackend.h"
#include "DisplayCore/Persistence/Preferences.h"
#include "DisplayCore/Support/Uuid.h"
#include "DisplayMac/MonitorControls/HardwareController.h"
#include "DisplayMac/PictureInPicture/PictureInPictureController.h"
#include "DisplayMac/VirtualDisplays/VirtualDisplayController.h"
#include "LumentaApp/State/Defaults.h"
#include "LumentaApp/State/FilePanels.h"
#include "LumentaApp/State/LoginItem.h"
#include "LumentaApp/State/MainQueue.h"
#include "LumentaApp/State/SystemEvents.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace lumenta {

// What the app state store is built from. The store calls the makers in the
// order of its start-up (virtual displays before the backend), so the displays
// connected at launch exist before the first discovery. Tests fill it with fakes.
struct AppStoreServices {
    // Demo mode.
    bool simulated = false;
    // The app's data folder (dataFolder() of its mode); nothing is created here.
    std::filesystem::path dataFolder;
    // The one main queue; outlives the store.
    MainQueue* queue = nullptr;
    std::shared_ptr<Defaults> defaults;
    // The three system notices; none means no observers.
    std::shared_ptr<SystemEvents> systemEvents;

    std::function<std::unique_ptr<VirtualDisplayController>()> makeVirtualDisplayController;
    std::function<std::shared_ptr<DisplayBackend>()> makeBackend;
    // None means no DDC controller.
    std::function<std::shared_ptr<HardwareController>()> makeHardware;
    std::function<bool()> ddcFallbackInstalled;
    // Starting the app at login; none: never enabled, and setLogin() reports that it is unavailable.
    std::shared_ptr<LoginItem> loginItem;
    // The open and save panels of import and export; none: those report that no file can be chosen.
    std::shared_ptr<FilePanels> filePanels;
    // Gets the main queue's post function for its completions.
    std::function<std::unique_ptr<PictureInPictureController>(CaptureQueue post)> makePictureInPicture;
    UuidSource uuids = Uuid::random;
    // Reads the settings file at launch, on a worker thread; none: SettingsStore's
    // load. Tests hold it to see the store before the library has arrived.
    std::function<Preferences(const std::filesystem::path&)> readSettings;

    // Objects the store keeps alive for its lifetime (sources of system notices,
    // the dimming scheduler); released after everything else of the store.
    std::vector<std::shared_ptr<QObject>> keepAlive;
};

}  // namespace lumenta
