#pragma once

#include "DisplayCore/Model/DisplayError.h"
#include "DisplayMac/Backend/MacDisplayBackend.h"
#include "Platform/Simulated/SimulatedScreenList.h"
#include "tests/mac/AppKitRecorder.h"
#include "tests/mac/SimulatedMachine.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ThrownError.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace lumenta::test {

// The simulated Mac's screens with their names; tests can hide one.
class NamedScreens : public ScreenList {
public:
    explicit NamedScreens(std::shared_ptr<SimulatedMac> mac) : list_(std::move(mac)) {}
    std::vector<ScreenInfo> screens() override;

    std::set<DisplayID> hidden;

private:
    SimulatedScreenList list_;
};

// A MacDisplayBackend over a simulated Mac as the app would run it: screens with
// names, recorded overlay windows, a scheduler, the store of disconnected
// displays in a private data folder, and waits whose every step moves the Mac's
// clock and the scheduler by 50 ms. The checks of the system controls pause on the
// Mac's clock alone (a sleep of the thread runs no main loop).
class BackendHarness {
public:
    explicit BackendHarness(const std::filesystem::path& fixture, const Json& patch = Json::object());

    // Another backend over the same Mac, store and windowing side.
    std::shared_ptr<MacDisplayBackend> makeBackend();

    // The backend's discovery, by display id.
    Display find(const std::string& displayID);
    // Another program mirrors `display` onto `master` (the null display ends it),
    // for the session.
    void mirror(DisplayID display, DisplayID master);
    // The records in disconnected-displays.json now.
    std::vector<DisconnectedDisplayRecord> storedRecords() const { return store.load(); }

    SimulatedMachine machine;
    AppKitRecorder appKit;
    std::shared_ptr<NamedScreens> screens;
    TempFolder data;
    DisconnectedDisplayStore store;
    // Settling steps run so far, and what each one also does (after the clocks move).
    int slices = 0;
    std::function<void()> duringSlice;
    std::shared_ptr<MacDisplayBackend> backend;

private:
    MainLoopSlice slice();
};

// The displays of three-displays-instant.json.
inline constexpr const char* kThreeDisplays = "three-displays-instant.json";
inline constexpr const char* kBuiltIn = "11111111-1111-4111-8111-111111111111";
inline constexpr const char* kHDRMonitor = "22222222-2222-4222-8222-222222222222";
inline constexpr const char* kPlainMonitor = "33333333-3333-4333-8333-333333333333";


const Display& bySystemID(const std::vector<Display>& displays, uint32_t systemID);
DisplayMode modeOf(const Display& display, const std::string& modeID);
std::vector<std::string> modeIDs(const Display& display);
// The display's present state with another mode.
DisplayConfiguration withMode(const Display& display, const std::string& modeID);
// The display's present state with its mode left as it is.
DisplayConfiguration unchanged(const Display& display);
// The display's present state, turned off.
DisplayConfiguration turnedOff(const Display& display);
// Virtual displays of the Mac that have not been released.
size_t liveVirtualDisplays(SimulatedMac& mac);

}  // namespace lumenta::test
