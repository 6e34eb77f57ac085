#include "LumentaApp/Shell/LumentaApp.h"

#include "DisplayCore/Support/ErrorText.h"
#include "LumentaApp/QtPlatform/LocalFeedUpdateService.h"
#include "LumentaApp/QtPlatform/LogindSleepWatcher.h"
#include "LumentaApp/QtPlatform/QtFilePanels.h"
#include "LumentaApp/QtPlatform/QtOverlayWindows.h"
#include "LumentaApp/QtPlatform/QtPictureInPictureWindowFactory.h"
#include "LumentaApp/QtPlatform/QuitSignals.h"
#include "LumentaApp/QtPlatform/XdgLoginItem.h"
#include "LumentaApp/DisplayPage/ArrangementPage.h"
#include "LumentaApp/DisplayPage/DisplayPage.h"
#include "LumentaApp/Kit/KitAccessibility.h"
#include "LumentaApp/MainWindow/MainView.h"
#include "LumentaApp/Shell/MainScene.h"
#include "LumentaApp/Menu/MenuPanel.h"
#include "LumentaApp/Shell/AppWindows.h"
#include "LumentaApp/Shell/DockPresence.h"
#include "LumentaApp/Shell/TestLaunchActions.h"
#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/State/AppUpdater.h"
#include "LumentaApp/State/SettingsDefaults.h"
#include "LumentaApp/State/SystemEvents.h"

#include <QApplication>
#include <QSettings>

#include <cstdio>

namespace lumenta {

AppDelegate::Views LumentaApp::views() {
    MainView::setDockPresenceHook([](bool always) { DockPresence::setAlways(always); });
    MainView::setDisplayPageFactory([](AppStore& store, const std::string& displayID, QWidget* parent) -> QWidget* {
        return new DisplayPage(store, displayID, parent);
    });
    MainView::setArrangementPageFactory(
        [](AppStore& store, QWidget* parent) -> QWidget* { return new ArrangementPage(store, parent); });
    return {
        .makeMainContent = [](AppStore& store, AppUpdater& updater) -> QWidget* {
            return new MainView(store, updater);
        },
        .makePanelContent = [](AppStore& store, AppUpdater& updater, std::function<void()> dismiss) -> QWidget* {
            auto* panel = new MenuPanel(store, updater, std::move(dismiss));
            panel->setOpenMain([] { AppWindows::openMain(); });
            return panel;
        },
        .makeStatusItem = {},
    };
}

int LumentaApp::run(QApplication& application) {
    KitAccessibility::install();
    QtMainQueue queue;
    auto events = std::make_shared<SystemEvents>();
    auto defaults = std::make_shared<SettingsDefaults>();
    // One set of file panels for the store's import and export and the file tools.
    auto filePanels = std::make_shared<QtFilePanels>();
    MainView::setFilePanels(filePanels);
    std::unique_ptr<AppStore> store;
    try {
        store = AppStore::make(QApplication::arguments(), queue,
                               {.overlayWindows = std::make_shared<QtOverlayWindows>(),
                                .pictureInPictureWindows = std::make_shared<QtPictureInPictureWindowFactory>(),
                                .termination = nullptr,
                                .loginItem = std::make_shared<XdgLoginItem>(),
                                .filePanels = filePanels,
                                .defaults = defaults,
                                .systemEvents = events});
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Lumenta: %s\n", userMessage(error).c_str());
        return 1;
    }
    LogindSleepWatcher sleepWatcher(*events);

    QSettings updateSettings(SettingsDefaults::defaultPath(), QSettings::IniFormat);
    AppUpdater updater(queue, {.makeService = LocalFeedUpdateService::factory(
                                   queue, QCoreApplication::applicationVersion(),
                                   LocalFeedUpdateService::LastCheckStore::inSettings(updateSettings),
                                   [] { QCoreApplication::quit(); }),
                               .bundleFeedAddress = {},
                               .bundleVersion = QCoreApplication::applicationVersion(),
                               .environment = {}});

    AppDelegate delegate(*store, updater, queue, views());
    // SIGTERM, SIGINT and SIGHUP quit in order; one arriving while the app is
    // already shutting down is ignored, so it cannot cut the shutdown's waits short.
    QuitSignals quitSignals([&delegate](int) {
        if (!delegate.isTerminating()) QCoreApplication::quit();
    });
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.applicationWillTerminate(); });

    delegate.mainWindow().show();
    queue.post(&delegate, [&delegate] {
        delegate.applicationDidFinishLaunching();
        TestLaunchActions::runIfRequested(delegate.store());
    });
    return application.exec();
}

}  // namespace lumenta
