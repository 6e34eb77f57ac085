#pragma once

#include "LumentaApp/Shell/AppDelegate.h"

class QApplication;

namespace lumenta {

// The app's composition root: the store over the real backend, the updater, the
// delegate with its windows and status item, sleep and quit signals.
class LumentaApp {
public:
    // The views the app hosts; stand-ins until the real ones are wired in.
    static AppDelegate::Views views();

    // Runs the app to its end; the process's exit status. Without a native
    // display platform (and without --demo) it writes one line to standard
    // error and returns 1 before showing anything.
    static int run(QApplication& application);
};

}  // namespace lumenta
