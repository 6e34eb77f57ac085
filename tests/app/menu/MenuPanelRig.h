#pragma once

#include "LumentaApp/Kit/Animation.h"
#include "LumentaApp/Menu/MenuPanel.h"
#include "LumentaApp/QtPlatform/Announcer.h"
#include "LumentaApp/State/AppUpdater.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"

#include <memory>
#include <string>
#include <vector>

namespace lumenta::test {

class RecordingAnnouncer : public Announcer {
public:
    void announce(const QString& text) override { spoken.push_back(text); }
    std::vector<QString> spoken;
};

// A panel over a store on the hand-driven queue.
struct PanelRig {
    explicit PanelRig(std::vector<Display> displays = {StoreHarness::builtInDisplay(), StoreHarness::external("ext")},
                      AppUpdater::Setup updates = {})
        : harness(std::move(displays)) {
        harness.start();
        updater = std::make_unique<AppUpdater>(harness.queue, std::move(updates));
        panel = std::make_unique<MenuPanel>(store(), *updater, [this] { calls.push_back("dismiss"); });
        panel->setOpenMain([this] { calls.push_back("openMain"); });
        panel->setQuit([this] { calls.push_back("quit"); });
        panel->setAnnouncer(announcer);
        panel->resize(panel->sizeHint());
    }
    AppStore& store() { return *harness.store; }
    const Display& display(const std::string& id) { return find(store().displays(), id); }

    StoreHarness harness;
    std::unique_ptr<AppUpdater> updater;
    std::shared_ptr<RecordingAnnouncer> announcer = std::make_shared<RecordingAnnouncer>();
    std::vector<std::string> calls;
    std::unique_ptr<MenuPanel> panel;
};

inline DisplayMode otherMode(const Display& display) {
    for (const auto& mode : display.modes) {
        if (mode.id != display.currentMode->id) return mode;
    }
    return *display.currentMode;
}

// Switches every animation on for one test and off again after it.
struct AnimationOn {
    AnimationOn() { Animation::setEnabled(true); }
    ~AnimationOn() { Animation::setEnabled(false); }
};

}  // namespace lumenta::test
