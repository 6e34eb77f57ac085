#pragma once

#include "LumentaApp/QtPlatform/ActivationPolicy.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace lumenta {

// What the snapshot run needs of the app's shell, lent by whoever starts the run.
// Every member may be left empty; the run then does without it (see each).
struct SnapshotHost {
    // The menu-bar panel's controller. None when the app has no status item: the
    // run then takes no panel scene.
    struct StatusItemControls {
        std::function<void()> open;
        // Closes the panel; also clears the store's menu detail.
        std::function<void()> close;
    };
    std::optional<StatusItemControls> statusItem;

    // Brings the main window up again (opening it when it is gone).
    std::function<void()> openMain;
    // The application's activation policy now; empty reads as menu-bar-only.
    std::function<ActivationPolicy::Policy()> activationPolicy;
    // The application's top-level windows in the order they were made (WindowOrder
    // keeps it); empty reads as none.
    std::function<std::vector<QWidget*>()> windows;
    // Runs a change of the panel's detail inside the panel's slide animation;
    // empty runs the change plainly.
    std::function<void(const std::function<void()>& change)> slide;
    // Ends the application through its ordinary quit path.
    std::function<void()> quit;
    // Writes one line (the text ends in a line feed) in one write; empty writes
    // to standard error.
    std::function<void(const std::string& line)> writeLine;
};

}  // namespace lumenta
