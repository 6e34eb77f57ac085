#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumenta::test {

// What a finished child process left behind.
struct ProcessResult {
    std::string standardOutput;
    std::string standardError;
    // The exit status, or -1 when a signal ended the process.
    int exitStatus = -1;
};

struct ProcessOptions {
    // Working directory of the child; the parent's when absent.
    std::optional<std::string> directory;
    // Extra "NAME=value" entries added to (or replacing in) the parent's environment.
    std::vector<std::string> environment;
    // Close the read end of standard output before the child writes, so its writes fail.
    bool closedStandardOutput = false;
};

// Runs the program with the arguments (no shell) and waits for it.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options = {});

}  // namespace lumenta::test
