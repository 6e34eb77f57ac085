#pragma once

namespace lumenta {

class AppStore;
class StatusItemController;

// The scripted snapshot run of the main window and the status panel. Started as
// the last launch step; does nothing unless LUMENTA_SNAPSHOTS is set.
class UISnapshotter {
public:
    static constexpr const char* kDirectoryVariable = "LUMENTA_SNAPSHOTS";

    // Returns at once.
    static void runIfRequested(AppStore& store, StatusItemController* statusItem);
};

}  // namespace lumenta
