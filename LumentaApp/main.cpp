// The Lumenta menu-bar app.
#include "DisplayCore/Support/ErrorText.h"
#include "LumentaApp/QtPlatform/LogindSleepWatcher.h"
#include "LumentaApp/QtPlatform/QtOverlayWindows.h"
#include "LumentaApp/State/AppStore.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Lumenta");
    QApplication::setQuitOnLastWindowClosed(false);

    lumenta::QtMainQueue queue;
    auto events = std::make_shared<lumenta::SystemEvents>();
    std::unique_ptr<lumenta::AppStore> store;
    try {
        store = lumenta::AppStore::make(QApplication::arguments(), queue,
                                        {.overlayWindows = std::make_shared<lumenta::QtOverlayWindows>(),
                                         .systemEvents = events});
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Lumenta: %s\n", lumenta::userMessage(error).c_str());
        return 1;
    }
    lumenta::LogindSleepWatcher sleepWatcher(*events);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [&store] { store->shutdown(); });
    return application.exec();
}
