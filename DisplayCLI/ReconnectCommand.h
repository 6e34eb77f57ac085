#pragma once

#include <exception>
#include <string>

namespace lumenta {

class DisplayBackend;

// What reconnect-all has to show: the summary line for standard output and,
// when something failed or displays stayed off, the error to report after it.
struct ReconnectOutcome {
    std::string summary;
    std::exception_ptr failure;
};

// Counts the disconnected displays, asks the backend to turn them all back on,
// counts again and says how many came back. A failed reconnect still yields
// the summary, so the outcome is on standard output even when the tool fails.
// Throws only when neither count can be taken.
ReconnectOutcome reconnectAllDisplays(DisplayBackend& backend);

}  // namespace lumenta
