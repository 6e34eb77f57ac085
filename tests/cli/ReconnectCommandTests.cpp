/*
 * Drives reconnectAllDisplays against a ScriptedBackend that starts from a fixed display list and
 * records each call in its log. Each test scripts the backend to ignore enabling for some
 * displays, to fail, or to change displays after an apply. The outcome's summary compares how many
 * displays were off before and after, while failure holds either the backend's error or a
 * still-disconnected message.
 */
#include "DisplayCLI/ReconnectCommand.h"
#include "DisplayCore/Support/ErrorText.h"
#include "tests/support/Builders.h"
#include "tests/support/ScriptedBackend.h"

#include <gtest/gtest.h>

namespace lumenta {
namespace {

// Turns "no failure" into an empty string, so a mismatch shows the actual message.
std::string failureText(const ReconnectOutcome& outcome) {
    return outcome.failure ? userMessage(outcome.failure) : "";
}

// Builds a test display and sets only its enabled flag.
Display display(const std::string& id, bool enabled) {
    Display d = test::display(id);
    d.isEnabled = enabled;
    return d;
}

TEST(ReconnectCommand, ReportsWhatCameBackAndWhatStayedOff) {
    // b and c start off and c ignores being enabled, so 2 are off before and 1 after: 1 of 2
    // reconnected, 1 still off.
    test::ScriptedBackend backend({display("a", true), display("b", false), display("c", false)});
    backend.ignoreEnabled = {"c"};
    const ReconnectOutcome outcome = reconnectAllDisplays(backend);
    EXPECT_EQ(outcome.summary, "Reconnected 1 of 2 disconnected display(s).");
    EXPECT_EQ(failureText(outcome),
              "1 display(s) are still disconnected. Replug them or log out and back in.");
}

TEST(ReconnectCommand, NothingDisconnected) {
    test::ScriptedBackend backend({display("a", true)});
    const ReconnectOutcome outcome = reconnectAllDisplays(backend);
    EXPECT_EQ(outcome.summary, "No displays were disconnected.");
    EXPECT_FALSE(outcome.failure);
    // The default reconnect discovers once itself and, with nothing off, applies nothing.
    EXPECT_EQ(backend.log(), (std::vector<std::string>{"discover", "reconnectAll", "discover", "discover"}));
}

TEST(ReconnectCommand, AFailedReconnectStillCountsAgain) {
    test::ScriptedBackend backend({display("a", true), display("b", false)});
    // The reconnect throws, yet the command still counts again: b stays off, giving 0 of 1. The
    // reported failure is the backend's message, not the still-disconnected one.
    backend.failReconnectAll(DisplayError::backend("Reconnecting failed."));
    const ReconnectOutcome outcome = reconnectAllDisplays(backend);
    EXPECT_EQ(outcome.summary, "Reconnected 0 of 1 disconnected display(s).");
    EXPECT_EQ(failureText(outcome), "Reconnecting failed.");

    // When the second count fails too, the reconnect failure is the one reported.
    test::ScriptedBackend silent({display("b", false)});
    silent.failReconnectAll(DisplayError::backend("Reconnecting failed."));
    // Discovery is scripted to fail as well, so the command has no count to report and throws
    // instead.
    silent.failDiscover(DisplayError::backend("Discovery failed."), 2);
    try {
        (void)reconnectAllDisplays(silent);
        FAIL();
    } catch (const DisplayError& error) {
        // The reconnect error takes precedence over the discovery failure.
        EXPECT_STREQ(error.what(), "Reconnecting failed.");
    }
}

TEST(ReconnectCommand, NeverReportsANegativeCount) {
    // A display that goes off during the command leaves more off than before.
    test::ScriptedBackend backend({display("a", true), display("b", false)});
    // After the apply every display is off: 1 was off before and 2 are off after. Reconnected is
    // clamped to 0 instead of 1 − 2, and the still-off count is 2.
    backend.afterApply = [](std::vector<Display>& displays) {
        for (auto& d : displays) d.isEnabled = false;
    };
    const ReconnectOutcome outcome = reconnectAllDisplays(backend);
    EXPECT_EQ(outcome.summary, "Reconnected 0 of 1 disconnected display(s).");
    EXPECT_EQ(failureText(outcome), "2 display(s) are still disconnected. Replug them or log out and back in.");
}

}  // namespace
}  // namespace lumenta
