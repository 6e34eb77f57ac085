#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace lumenta {

// Runs the external DDC tool as a child process: started with an argument
// vector (never through a shell), its standard output and error sent together
// to a file in a fresh temporary folder, terminated when it overruns its time,
// killed when it ignores that, and always reaped. The folder is removed
// whatever happens.
class DDCToolRunner {
public:
    struct Limits {
        // How long the tool may run.
        std::chrono::milliseconds timeout{5000};
        // From the terminate signal to the kill signal.
        std::chrono::milliseconds killGrace{250};
        // How long to wait for the killed tool before leaving it to a reaper thread.
        std::chrono::milliseconds reapWait{1000};
    };

    // The standard limits: 5 s, then 250 ms after the terminate signal, then 1 s after the kill.
    DDCToolRunner();
    // `temporaryFolder` holds the run folders; the system's temporary folder when empty.
    explicit DDCToolRunner(Limits limits, std::filesystem::path temporaryFolder = {});

    const Limits& limits() const { return limits_; }
    void setLimits(Limits limits) { limits_ = limits; }

    // The tool's output (at most 16384 bytes, decoded as UTF-8 with invalid
    // sequences replaced) when it exits with status 0. Otherwise throws
    // DisplayError::backend: "DDC command failed: " and the first 500 characters
    // of the output, or "The monitor did not respond within five seconds." when
    // it overran; "Could not create a temporary DDC response file." when the
    // output file cannot be made. A folder that cannot be made or a tool that
    // cannot be started throws std::filesystem::filesystem_error.
    std::string run(const std::filesystem::path& executable, const std::vector<std::string>& arguments) const;

private:
    Limits limits_;
    std::filesystem::path temporaryFolder_;
};

}  // namespace lumenta
