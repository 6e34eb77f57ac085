#pragma once

namespace lumenta {

class AppStore;

// A hook for the end-to-end quit test, which runs the real app as a child
// process: with LUMENTA_TEST_TURN_OFF naming a display (by id or name), the app
// dims every connected display to half, then turns that display off and keeps
// the change, through the ordinary store commands, as a user would. With
// LUMENTA_TEST_CLOSE_MAIN set, the app closes its main window once launched and
// says so in one line on standard error, so that a test can see a later request
// show it again.
class TestLaunchActions {
public:
    static constexpr const char* kTurnOffVariable = "LUMENTA_TEST_TURN_OFF";
    static constexpr const char* kCloseMainVariable = "LUMENTA_TEST_CLOSE_MAIN";
    static constexpr const char* kMainClosedLine = "Lumenta: main window closed for the test";
    static constexpr double kDimLevel = 0.5;

    static void runIfRequested(AppStore& store);
    static void closeMainIfRequested();
};

}  // namespace lumenta
