#include "tests/mac/BackendHarness.h"

#include <gtest/gtest.h>

namespace lumenta::test {

std::vector<ScreenInfo> NamedScreens::screens() {
    std::vector<ScreenInfo> shown = list_.screens();
    std::erase_if(shown, [&](const ScreenInfo& screen) {
        return screen.screenNumber && hidden.contains(*screen.screenNumber);
    });
    return shown;
}

BackendHarness::BackendHarness(const std::filesystem::path& fixture, const Json& patch)
    : machine(fixture, patch),
      appKit(machine.mac),
      screens(std::make_shared<NamedScreens>(machine.mac)),
      store{.url = data / "Lumenta" / "disconnected-displays.json"} {
    backend = makeBackend();
}

MainLoopSlice BackendHarness::slice() {
    return [this](double seconds) {
        EXPECT_LE(seconds, 0.05);
        ++slices;
        machine.advance(50);
        appKit.scheduler->advance(std::chrono::milliseconds(50));
        if (duringSlice) duringSlice();
    };
}

std::shared_ptr<MacDisplayBackend> BackendHarness::makeBackend() {
    AppKitServices services = appKit.services();
    services.screens = screens;
    return std::make_shared<MacDisplayBackend>(machine.platform, services, slice(), store);
}

void BackendHarness::mirror(DisplayID display, DisplayID master) {
    auto other = machine.sibling()->services().windowServer;
    std::optional<DisplayTransaction> transaction;
    ASSERT_EQ(other->beginConfiguration(transaction), 0);
    ASSERT_TRUE(transaction);
    ASSERT_EQ(other->configureMirror(*transaction, display, master), 0);
    ASSERT_EQ(other->completeConfiguration(*transaction, ConfigureOption::forSession), 0);
}

Display BackendHarness::find(const std::string& displayID) {
    for (auto& display : backend->discover()) {
        if (display.id == displayID) return display;
    }
    ADD_FAILURE() << "no display " << displayID;
    return {};
}

}  // namespace lumenta::test
