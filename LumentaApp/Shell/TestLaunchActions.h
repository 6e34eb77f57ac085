#pragma once

namespace lumenta {

class AppStore;

// A hook for the end-to-end quit test, which runs the real app as a child
// process: with LUMENTA_TEST_TURN_OFF naming a display (by id or name), the app
// dims every connected display to half, then turns that display off and keeps
// the change, through the ordinary store commands, as a user would.
class TestLaunchActions {
public:
    static constexpr const char* kTurnOffVariable = "LUMENTA_TEST_TURN_OFF";
    static constexpr double kDimLevel = 0.5;

    static void runIfRequested(AppStore& store);
};

}  // namespace lumenta
