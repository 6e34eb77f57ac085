#pragma once

#include <memory>
#include <string>
#include <vector>

namespace lumenta {

class DisplayBackend;

// panelscope: prints a read-only JSON report of the displays, or turns back on
// every display the app soft-disconnected (reconnect-all).
class DisplayCLI {
public:
    DisplayCLI() = delete;

    // Runs the tool on the process arguments and returns the exit status: 0,
    // or 1 after "panelscope: <sentence>" on standard error.
    static int main(int argc, const char* const* argv);

    // The help text, without a final newline.
    static const char* const kHelp;

private:
    static void run(const std::vector<std::string>& arguments);
};

// The backend without --demo. A read-only one (for the report) never changes
// the list of displays the app turned off, which the app shares. Throws
// DisplayError when this machine has no native display layer.
std::unique_ptr<DisplayBackend> makeNativeBackend(bool readOnly);

// Reads the list of displays the app turned off, which the native backend
// reconnects. The backend counts a list it cannot read as empty; reconnect-all
// must report it instead of finding nothing to do. Throws DisplayError.
void checkDisconnectedDisplayList();

}  // namespace lumenta
