#pragma once

#include "Platform/SymbolSource.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumenta {

class SimulatedMac;

// Where the simulated Mac's private functions live when a fixture says nothing.
inline constexpr const char* kSkyLightPath = "/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight";

// The private functions of the simulated Mac, found by name in the libraries the
// fixture's symbol layout gives (by default SkyLight holds the window-server
// functions and the default namespace the "CG…" ones).
class SimulatedSymbolSource : public SymbolSource {
public:
    explicit SimulatedSymbolSource(std::shared_ptr<SimulatedMac> mac);

    std::optional<LibraryHandle> open(const std::string& path, int mode) override;
    void close(LibraryHandle library) override;
    std::any find(std::optional<LibraryHandle> library, std::string_view name) override;

    // The names a library exports, or the default namespace when `path` is empty.
    std::vector<std::string> exportedNames(const std::string& path) const;

private:
    std::any implementation(std::string_view name) const;

    std::shared_ptr<SimulatedMac> mac_;
    std::mutex mutex_;
    std::map<uint64_t, std::string> open_;
    uint64_t next_ = 1;
};

}  // namespace lumenta
