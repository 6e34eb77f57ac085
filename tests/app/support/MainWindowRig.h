#pragma once

#include "LumentaApp/MainWindow/MainView.h"
#include "LumentaApp/State/AppUpdater.h"
#include "tests/app/support/StoreHarness.h"

#include <memory>
#include <vector>

class QScrollArea;

namespace lumenta::test {

// The main window's content as the app builds it: the real display and
// arrangement pages over a started store, shown at a given size.
class MainWindowRig {
public:
    explicit MainWindowRig(std::vector<Display> displays, QSize size = {1040, 760},
                           std::function<void(StoreHarness&)> beforeStart = {});
    ~MainWindowRig();

    AppStore& store() { return *harness.store; }
    // Selects an item and lets layouts and deferred deletions happen.
    void select(const SidebarItem& item);
    // Lets deferred deletions and layouts happen, as the event loop would.
    static void settle();
    // The scroll area the shown page sits in, if it has one.
    QScrollArea* pageScrollArea() const;
    // Every item the sidebar offers, in its order.
    std::vector<SidebarItem> sidebarItems() const;

    StoreHarness harness;
    std::unique_ptr<AppUpdater> updater;
    std::unique_ptr<MainView> view;
};

}  // namespace lumenta::test
