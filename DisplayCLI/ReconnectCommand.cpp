/*
 * Runs reconnect-all by counting the backend's disabled displays, asking the backend to reconnect
 * them all, then counting again. The two counts make the summary line. A reconnect failure is
 * kept, not thrown, so the summary can still be shown. Displays still off after a reconnect that
 * reported no error become a failure of their own.
 */
#include "DisplayCLI/ReconnectCommand.h"

#include "DisplayCore/Engine/DisplayBackend.h"
#include "DisplayCore/Model/DisplayError.h"

#include <algorithm>

namespace lumenta {

namespace {

size_t countDisconnected(const std::vector<Display>& displays) {
    return static_cast<size_t>(
        std::count_if(displays.begin(), displays.end(), [](const Display& display) { return !display.isEnabled; }));
}

}  // namespace

ReconnectOutcome reconnectAllDisplays(DisplayBackend& backend) {
    // A failure here propagates as is, because without a first count there is nothing to
    // summarise.
    const size_t before = countDisconnected(backend.discover());
    ReconnectOutcome outcome;
    try {
        backend.reconnectAll();
    } catch (...) {
        // Kept aside so the second count can still be taken.
        outcome.failure = std::current_exception();
    }
    size_t after = 0;
    try {
        after = countDisconnected(backend.discover());
    } catch (...) {
        // Without a second count there is no outcome to show: report the first failure.
        if (outcome.failure) std::rethrow_exception(outcome.failure);
        // Rethrows the second count's own error when the reconnect itself succeeded.
        throw;
    }
    if (before == 0) {
        outcome.summary = "No displays were disconnected.";
    } else {
        // Clamped at zero if more displays are off afterwards. Before 3 and after 1 gives
        // "Reconnected 2 of 3".
        const size_t reconnected = before > after ? before - after : 0;
        outcome.summary = "Reconnected " + std::to_string(reconnected) + " of " + std::to_string(before) +
                          " disconnected display(s).";
    }
    // A reconnect error already taken takes precedence over this message.
    if (!outcome.failure && after != 0) {
        outcome.failure = std::make_exception_ptr(DisplayError::backend(
            std::to_string(after) + " display(s) are still disconnected. Replug them or log out and back in."));
    }
    return outcome;
}

}  // namespace lumenta
