#include "LumentaApp/Shell/UISnapshotter.h"

#include <QDir>
#include <QtGlobal>

namespace lumenta {

void UISnapshotter::runIfRequested(AppStore& store, StatusItemController* statusItem) {
    if (!qEnvironmentVariableIsSet(kDirectoryVariable)) return;
    // The directory is made at once (a failure is ignored); the scenes that fill
    // it are not part of this build yet.
    const QString directory = qEnvironmentVariable(kDirectoryVariable);
    if (!directory.isEmpty()) QDir().mkpath(directory);
    (void)store;
    (void)statusItem;
}

}  // namespace lumenta
