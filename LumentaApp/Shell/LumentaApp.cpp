#include "LumentaApp/Shell/LumentaApp.h"

#include "DisplayCore/Support/DataFolder.h"
#include "DisplayCore/Support/ErrorText.h"
#include "LumentaApp/QtPlatform/LocalFeedUpdateService.h"
#include "LumentaApp/QtPlatform/LogindSleepWatcher.h"
#include "LumentaApp/Kit/AppFont.h"
#include "LumentaApp/Kit/AppPalette.h"
#include "LumentaApp/QtPlatform/QtFilePanels.h"
#include "LumentaApp/QtPlatform/QtOverlayWindows.h"
#include "LumentaApp/QtPlatform/QtPictureInPictureWindowFactory.h"
#include "LumentaApp/QtPlatform/QuitSignals.h"
#include "LumentaApp/QtPlatform/XdgLoginItem.h"
#include "LumentaApp/DisplayPage/ArrangementPage.h"
#include "LumentaApp/DisplayPage/DisplayPage.h"
#include "LumentaApp/Kit/KitAccessibility.h"
#include "LumentaApp/MainWindow/MainView.h"
#include "LumentaApp/Shell/AfterFirstFrame.h"
#include "LumentaApp/Shell/MainScene.h"
#include "LumentaApp/Shell/SingleInstance.h"
#include "LumentaApp/Menu/MenuPanel.h"
#include "LumentaApp/Shell/AppWindows.h"
#include "LumentaApp/Shell/DockPresence.h"
#include "LumentaApp/Shell/StaleFileCleanup.h"
#include "LumentaApp/Shell/TestLaunchActions.h"
#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/State/AppUpdater.h"
#include "LumentaApp/State/SettingsDefaults.h"
#include "LumentaApp/State/SystemEvents.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace lumenta {

namespace {

// For the tests of the real binary: the launch waits here, before the store is
// made, until a quit signal arrives, so that one can be sent at a known moment.
constexpr const char* kPauseLaunchVariable = "LUMENTA_TEST_PAUSE_LAUNCH";

}  // namespace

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
    AppPalette::install();
    AppFont::install();
    QtMainQueue queue;
    // SIGTERM, SIGINT and SIGHUP quit in order. Until the app is up (the store's
    // making runs the launch's recovery) a signal is only noted: the shutdown
    // runs once there is a store to shut down. One arriving while the app is
    // already shutting down is ignored, so it cannot cut the shutdown's waits short.
    AppDelegate* running = nullptr;
    bool quitDuringLaunch = false;
    QuitSignals quitSignals([&running, &quitDuringLaunch](int) {
        if (!running) {
            quitDuringLaunch = true;
        } else if (!running->isTerminating()) {
            QCoreApplication::quit();
        }
    });
    // One copy per data folder: a launch over a folder another copy runs over
    // shows that copy's main window and ends here. The launch's own clean-up
    // and writes come after, so they never touch a running copy's files.
    const bool demo = AppStore::isDemo(QApplication::arguments());
    std::unique_ptr<SingleInstance> instance;
    try {
        instance = std::make_unique<SingleInstance>(dataFolder(demo));
    } catch (const std::exception&) {
        // No data folder is known: the store's making says why.
    }
    if (instance) {
        const SingleInstance::Outcome outcome = instance->start([&running] {
            // Still launching: the launch shows the main window itself.
            if (!running) return true;
            AppWindows::openMain();
            return AppWindows::isMainWindowVisible();
        });
        if (outcome != SingleInstance::Outcome::running && outcome != SingleInstance::Outcome::unguarded) {
            std::fprintf(stderr, "Lumenta: %s\n", SingleInstance::sentence(outcome).toUtf8().constData());
            return outcome == SingleInstance::Outcome::unanswered ? 1 : 0;
        }
        // Running without the data folder's lock is said once, here.
        if (const QString warning = instance->warning(); !warning.isEmpty()) {
            std::fprintf(stderr, "Lumenta: %s\n", warning.toUtf8().constData());
            std::fflush(stderr);
        }
    }
    if (qEnvironmentVariableIsSet(kPauseLaunchVariable)) {
        std::fprintf(stderr, "Lumenta: launch paused until a quit signal\n");
        std::fflush(stderr);
        QuitSignals::waitForSignal(60'000);
    }

    StaleFileCleanup::run(demo);
    auto events = std::make_shared<SystemEvents>();
    auto defaults = std::make_shared<SettingsDefaults>();
    // One set of file panels for the store's import and export and the file tools.
    auto filePanels = std::make_shared<QtFilePanels>();
    MainView::setFilePanels(filePanels);
    auto overlays = std::make_shared<QtOverlayWindows>();
    std::unique_ptr<AppStore> store;
    try {
        store = AppStore::make(QApplication::arguments(), queue,
                               {.overlayWindows = overlays,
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
    // Said in the activity log, after the dimming step that met it.
    overlays->setOnUnblended([&queue, target = store.get()](const std::string& why) {
        queue.post(target, [target, why] { target->log(why); });
    });
    quitSignals.deliverPending();
    if (quitDuringLaunch) {
        store->shutdown();
        return 0;
    }
    // Sleep and wake are heard from the first frame on (the system bus is reached then).
    std::unique_ptr<LogindSleepWatcher> sleepWatcher;

    AppUpdater updater(queue, {.makeService = LocalFeedUpdateService::factory(
                                   queue, QCoreApplication::applicationVersion(),
                                   LocalFeedUpdateService::LastCheckStore::inDefaults(*defaults),
                                   [] { QCoreApplication::quit(); }),
                               .bundleFeedAddress = {},
                               .bundleVersion = QCoreApplication::applicationVersion(),
                               .environment = {}});

    AppDelegate delegate(*store, updater, queue, views());
    running = &delegate;
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate, [&delegate, &instance] {
        // A launch during the shutdown waits for this copy to end, then runs.
        if (instance) instance->stopServing();
        delegate.applicationWillTerminate();
    });

    delegate.mainWindow().show();
    // The status item, its panel, the updater and the sleep watcher are not in
    // the main window's first frame: they come in the turn after it.
    AfterFirstFrame::run(delegate.mainWindow(), [&delegate, &sleepWatcher, &events] {
        sleepWatcher = std::make_unique<LogindSleepWatcher>(*events);
        delegate.applicationDidFinishLaunching();
        TestLaunchActions::runIfRequested(delegate.store());
        TestLaunchActions::closeMainIfRequested();
    });
    const int status = application.exec();
    // A signal from here on finds no running app to quit.
    running = nullptr;
    return status;
}

}  // namespace lumenta
