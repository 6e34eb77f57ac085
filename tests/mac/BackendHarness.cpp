/*
 * Builds a MacDisplayBackend over a SimulatedMachine for tests, plus small lookups over discovered
 * displays and their modes. The constructor wires the machine, the AppKit recorder, one shared
 * NamedScreens and the disconnected-display store, then makes the backend. makeBackend can be
 * called again for more backends that share those same pieces. Every wait a backend runs goes
 * through slice, which moves the Mac's clock and the recorder's scheduler together in 50 ms steps.
 */
#include "tests/mac/BackendHarness.h"

#include <gtest/gtest.h>

namespace lumenta::test {

std::vector<ScreenInfo> NamedScreens::screens() {
    std::vector<ScreenInfo> shown = list_.screens();
    // A screen without a screenNumber can't match an entry in hidden, so it is always kept.
    std::erase_if(shown, [&](const ScreenInfo& screen) {
        return screen.screenNumber && hidden.contains(*screen.screenNumber);
    });
    return shown;
}

// The store's url uses data, so data must stay declared before store in the class, since members
// start in declaration order.
BackendHarness::BackendHarness(const std::filesystem::path& fixture, const Json& patch)
    : machine(fixture, patch),
      appKit(machine.mac),
      screens(std::make_shared<NamedScreens>(machine.mac)),
      store{.url = data / "Lumenta" / "disconnected-displays.json"} {
    backend = makeBackend();
}

MainLoopSlice BackendHarness::slice() {
    // Captures this, so the harness must outlive every backend made from it.
    return [this](double seconds) {
        // A backend asking to wait longer than one 50 ms step would let the clocks fall behind
        // what it expects.
        EXPECT_LE(seconds, 0.05);
        ++slices;
        machine.advance(50);
        appKit.scheduler->advance(std::chrono::milliseconds(50));
        if (duringSlice) duringSlice();
    };
}

std::shared_ptr<MacDisplayBackend> BackendHarness::makeBackend() {
    AppKitServices services = appKit.services();
    // Every backend gets the same NamedScreens, so hiding a screen affects all of them.
    services.screens = screens;
    return std::make_shared<MacDisplayBackend>(machine.platform, services, slice(), store, machine.pause());
}

void BackendHarness::mirror(DisplayID display, DisplayID master) {
    // The change goes through the sibling's window server, so the backend sees it as made by
    // another program.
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
    // The failure is recorded and a default Display is returned, so the test goes on.
    ADD_FAILURE() << "no display " << displayID;
    return {};
}

const Display& bySystemID(const std::vector<Display>& displays, uint32_t systemID) {
    for (const auto& display : displays) {
        if (display.systemID == systemID) return display;
    }
    // Returns a reference, so there is no default to hand back and it throws instead.
    throw std::runtime_error("no display " + std::to_string(systemID));
}

DisplayMode modeOf(const Display& display, const std::string& modeID) {
    for (const auto& mode : display.modes) {
        if (mode.id == modeID) return mode;
    }
    ADD_FAILURE() << display.name << " has no mode " << modeID;
    return {};
}

std::vector<std::string> modeIDs(const Display& display) {
    std::vector<std::string> ids;
    for (const auto& mode : display.modes) ids.push_back(mode.id);
    return ids;
}

DisplayConfiguration withMode(const Display& display, const std::string& modeID) {
    DisplayConfiguration configuration = DisplayConfiguration::from(display);
    configuration.mode = modeOf(display, modeID);
    return configuration;
}

DisplayConfiguration unchanged(const Display& display) {
    DisplayConfiguration configuration = DisplayConfiguration::from(display);
    // With no mode set, applying the configuration leaves the display's mode as it is.
    configuration.mode.reset();
    return configuration;
}

DisplayConfiguration turnedOff(const Display& display) {
    DisplayConfiguration configuration = DisplayConfiguration::from(display);
    configuration.isEnabled = false;
    return configuration;
}

size_t liveVirtualDisplays(SimulatedMac& mac) {
    size_t live = 0;
    for (const auto& record : mac.virtualDisplays()) live += record.released ? 0 : 1;
    return live;
}

}  // namespace lumenta::test
