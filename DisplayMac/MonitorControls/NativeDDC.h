#pragma once

#include "DisplayMac/MonitorControls/DDCChannel.h"
#include "DisplayMac/MonitorControls/FramebufferIdentity.h"
#include "DisplayMac/MonitorControls/IOAVFunctions.h"
#include "DisplayMac/MonitorControls/NativeDDCProviding.h"
#include "Platform/PlatformServices.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace lumenta {

// Finds the IOAVService of an external monitor in the I/O registry and keeps
// one DDC channel per display ID. Lookups run one at a time, so two lookups of
// one monitor never build two channels.
class NativeDDC : public NativeDDCProviding {
public:
    // `sleep` is given to every channel it builds (the real pause when empty).
    NativeDDC(PlatformServices platform, IOAVFunctions io, DDCChannel::Sleep sleep = {});

    // Nothing when the AV service functions are not there.
    static std::shared_ptr<NativeDDC> makeIfAvailable(const PlatformServices& platform, DDCChannel::Sleep sleep = {});
    // The same on the process's platform; nothing when there is none.
    static std::shared_ptr<NativeDDC> makeIfAvailable();

    // Gives nothing, and leaves the cache alone, for a display with no unique
    // system display or a built-in one. A cached channel serves while the display
    // keeps its system number; otherwise the monitor is discovered again and the
    // cache holds the outcome.
    std::shared_ptr<DDCChannel> channel(const std::string& displayID) override;
    void invalidateChannel(const std::string& displayID) override;

private:
    struct Entry {
        uint32_t systemID = 0;
        std::shared_ptr<DDCChannel> channel;
    };

    std::optional<uint32_t> systemID(const std::string& displayID) const;
    std::optional<FramebufferIdentity> identity(IOService framebuffer) const;
    std::string name(IOService service) const;
    IOService directProxy(IOService framebuffer) const;
    IOService descendantProxy(IOService service, int64_t depth) const;
    std::shared_ptr<DDCChannel> discover(uint32_t systemID, const std::string& displayID) const;

    PlatformServices platform_;
    IOAVFunctions io_;
    DDCChannel::Sleep sleep_;
    // Held for a whole lookup, discovery included.
    std::mutex lookup_;
    // Guards the cache.
    std::mutex lock_;
    std::map<std::string, Entry> cache_;
};

}  // namespace lumenta
