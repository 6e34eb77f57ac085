/*
 * Reads the process arguments into options, builds a simulated or native display backend, and then
 * either exports a JSON display report or runs the reconnect-all recovery. `main` is the only
 * entry point. It passes the arguments without the program name to `run` and turns any exception
 * into one line on standard error and exit status 1. `run` scans for help before any parsing, so
 * `--help` or `-h` anywhere prints the help even beside arguments that would otherwise be refused.
 */
#include "DisplayCLI/DisplayCLI.h"

#include "DisplayCLI/ReconnectCommand.h"
#include "DisplayCLI/StandardStream.h"
#include "DisplayCore/Demo/DemoBackend.h"
#include "DisplayCore/Engine/DisplayBackend.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Persistence/DiagnosticReport.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "DisplayCore/Support/ErrorText.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace lumenta {

const char* const DisplayCLI::kHelp =
    "Usage: panelscope [--demo] [--output PATH]\n"
    "       panelscope reconnect-all [--demo]\n"
    "\n"
    "Exports a read-only JSON display report. Native discovery requires macOS.\n"
    "reconnect-all  Recovery: turn back on every display Lumenta soft-disconnected.\n"
    "--demo         Use explicitly simulated displays (works on Linux).\n"
    "--output PATH  Save the report to a file instead of standard output.\n"
    "--help         Show this help.\n"
    "\n"
    "schemaVersion 1: generatedAt, operatingSystem, simulated, displays.\n"
    "Only reconnect-all changes display settings.";

namespace {

struct Options {
    bool reconnect = false;
    bool demo = false;
    std::optional<std::filesystem::path> output;
};

// Takes the arguments by value so that a leading "reconnect-all" can be erased before the option
// loop. "reconnect-all" is a command only in first place; anywhere else it is an unknown option.
// Under reconnect-all, `--output` falls through to the unknown-option error, so "reconnect-all
// --output x" fails with "Unknown option: --output". A repeated `--demo` is harmless, and a
// repeated `--output` keeps the last path.
Options parse(std::vector<std::string> arguments) {
    Options options;
    if (!arguments.empty() && arguments.front() == "reconnect-all") {
        options.reconnect = true;
        arguments.erase(arguments.begin());
    }
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--demo") {
            options.demo = true;
        } else if (argument == "--output" && !options.reconnect) {
            // An empty path (an unset shell variable) names no file either.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty() || arguments[i + 1].rfind("--", 0) == 0) {
                // A following word that starts with "--" counts as a missing path. So "--output
                // --demo" fails rather than writing to a file named "--demo".
                throw DisplayError::invalid("--output requires a path.");
            }
            // Resolved against the current directory while parsing, before any backend work.
            options.output = std::filesystem::absolute(arguments[++i]);
        } else {
            throw DisplayError::invalid("Unknown option: " + argument + ". Use --help.");
        }
    }
    return options;
}

void report(DisplayBackend& backend, const Options& options) {
    // The demo flag becomes the report's simulated marker.
    const DiagnosticReport report = DiagnosticReport::make(backend.discover(), options.demo);
    if (options.output) {
        JSONFile::writeOutput(report, *options.output);
    } else {
        writeStandardOutput(JSONFile::encode(report) + "\n");
    }
}

void reconnect(DisplayBackend& backend) {
    const ReconnectOutcome outcome = reconnectAllDisplays(backend);
    writeStandardOutput(outcome.summary + "\n");
    // The summary is written first. The failure is rethrown after it, so `main` still reports the
    // error and exits with 1.
    if (outcome.failure) std::rethrow_exception(outcome.failure);
}

}  // namespace

void DisplayCLI::run(const std::vector<std::string>& arguments) {
    if (std::find_if(arguments.begin(), arguments.end(),
                     [](const std::string& a) { return a == "--help" || a == "-h"; }) != arguments.end()) {
        writeStandardOutput(std::string(kHelp) + "\n");
        return;
    }
    const Options options = parse(arguments);
    std::unique_ptr<DisplayBackend> backend =
        options.demo ? std::make_unique<DemoBackend>() : makeNativeBackend(/*readOnly=*/!options.reconnect);
    if (options.reconnect) {
        // Checked before reconnecting because the backend reads an unreadable list as empty and
        // would otherwise report nothing to do. The demo backend has no such list.
        if (!options.demo) checkDisconnectedDisplayList();
        reconnect(*backend);
    } else {
        report(*backend, options);
    }
}

int DisplayCLI::main(int argc, const char* const* argv) {
    // Set before any write, so a closed pipe on standard output surfaces as a write error.
    ignoreBrokenPipeSignal();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    try {
        run(arguments);
        return 0;
    } catch (...) {
        // Every exception, whatever its type, is turned into a user sentence here.
        writeStandardError("panelscope: " + userMessage(std::current_exception()) + "\n");
        return 1;
    }
}

}  // namespace lumenta
