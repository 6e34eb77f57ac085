#pragma once

#include "DisplayCore/Scaling/ExtendedScaling.h"
#include "LumentaApp/DisplayPage/DisplayPage.h"
#include "LumentaApp/State/AppStore.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"

#include <QCoreApplication>
#include <QEvent>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lumenta::test {

// Runs the deletions a refresh deferred, then the queued calls, a few rounds.
inline void flushPage() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// An external display "ext" that also offers its More Space sizes.
inline Display withMoreSpace(std::function<void(Display&)> edit = {}) {
    Display display = StoreHarness::external("ext");
    for (const DisplayMode& mode : ExtendedScaling::modes(display.modes, 60)) display.modes.push_back(mode);
    if (edit) edit(display);
    return display;
}

// The page of one display over the scripted backend, shown offscreen.
struct DisplayPageRig {
    explicit DisplayPageRig(std::vector<Display> displays = {StoreHarness::builtInDisplay(), StoreHarness::external("ext")})
        : harness(std::move(displays)) {}
    DisplayPage& open(const std::string& id, QSize size = {760, 1400}) {
        if (!harness.store) harness.start();
        page = std::make_unique<DisplayPage>(*harness.store, id);
        page->resize(size);
        page->show();
        flushPage();
        return *page;
    }
    AppStore& store() { return *harness.store; }
    Display display(const std::string& id) { return find(harness.store->displays(), id); }
    StoreHarness harness;
    std::unique_ptr<DisplayPage> page;
};

}  // namespace lumenta::test
