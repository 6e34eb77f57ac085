// The real app state store: its collaborators for demo mode and for the native
// display layer.
#include "LumentaApp/State/AppStore.h"

#include "DisplayCore/Demo/DemoBackend.h"
#include "DisplayCore/Support/DataFolder.h"
#include "DisplayMac/Backend/MacDisplayBackend.h"
#include "LumentaApp/State/EventLoopSlice.h"
#include "LumentaApp/State/MainQueueScheduler.h"
#include "LumentaApp/State/ScreenChangeWatcher.h"
#include "LumentaApp/State/SettingsDefaults.h"
#include "Platform/PlatformFactory.h"

namespace lumenta {

// Demo mode applies only when an argument equals --demo exactly.
bool AppStore::isDemo(const QStringList& arguments) { return arguments.contains(QStringLiteral("--demo")); }

std::unique_ptr<AppStore> AppStore::make(const QStringList& arguments, MainQueue& queue, Windowing windowing) {
    const bool demo = isDemo(arguments);
    // Throws before anything is made when this system has no native display layer.
    std::optional<NativeSystem> native;
    if (!demo) native = makeNativeSystem();

    AppStoreServices services;
    services.simulated = demo;
    services.dataFolder = lumenta::dataFolder(demo);
    services.queue = &queue;
    // Fallbacks are made here when the windowing layer gives none, so the store always gets
    // defaults and system events.
    services.defaults = windowing.defaults ? windowing.defaults : std::make_shared<SettingsDefaults>();
    services.systemEvents = windowing.systemEvents ? windowing.systemEvents : std::make_shared<SystemEvents>();
    services.loginItem = windowing.loginItem;
    services.filePanels = windowing.filePanels;
    // Copied so that the picture-in-picture makers of both branches can capture it by value.
    auto pipWindows = windowing.pictureInPictureWindows;

    // The demo branch has a simulated backend, no scheduler or screen watcher, and no keepAlive
    // entries.
    if (demo) {
        services.makeBackend = [] { return std::make_shared<DemoBackend>(); };
        services.makeVirtualDisplayController = [] {
            // Demo mode creates no virtual display; the classes are those of a
            // simulated Mac when one is configured, else none.
            std::shared_ptr<VirtualDisplayClasses> classes;
            // A failure to reach the shared platform is swallowed, which leaves the controller
            // with null classes.
            try {
                classes = sharedPlatform().virtualDisplayClasses;
            } catch (const std::exception&) {
            }
            return std::make_unique<VirtualDisplayController>(classes);
        };
        services.makePictureInPicture = [pipWindows](CaptureQueue post) {
            // No screen capture source is given in demo mode.
            return std::make_unique<PictureInPictureController>(nullptr, pipWindows, std::move(post));
        };
        return std::make_unique<AppStore>(std::move(services));
    }

    const PlatformServices platform = native->platform;
    auto scheduler = std::make_shared<MainQueueScheduler>(queue);
    auto watcher = std::make_shared<ScreenChangeWatcher>(platform.windowServer, queue, *services.systemEvents);
    // Kept alive for the store's lifetime; apart from this list, the watcher is held only by a
    // local of this function.
    services.keepAlive = {services.systemEvents, scheduler, watcher};
    AppKitServices appKit{.screens = native->screens,
                          .overlayWindows = windowing.overlayWindows,
                          .termination = windowing.termination,
                          .mainThread = scheduler};
    // Each maker captures the platform services by value, so it can still run after make() has
    // returned.
    services.makeBackend = [platform, appKit] {
        return std::make_shared<MacDisplayBackend>(platform, appKit, eventLoopSlice());
    };
    services.makeVirtualDisplayController = [platform] {
        return std::make_unique<VirtualDisplayController>(platform.virtualDisplayClasses);
    };
    services.makeHardware = [platform] { return HardwareController::makeDefault(platform); };
    // Checks whether the fallback executable is installed each time it is called.
    services.ddcFallbackInstalled = [] { return HardwareController::installedExecutable().has_value(); };
    services.makePictureInPicture = [platform, pipWindows](CaptureQueue post) {
        return std::make_unique<PictureInPictureController>(platform.screenCapture, pipWindows, std::move(post));
    };
    return std::make_unique<AppStore>(std::move(services));
}

}  // namespace lumenta
