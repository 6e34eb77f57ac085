#pragma once

#include "DisplayMac/MonitorControls/DDCChannel.h"

#include <memory>
#include <string>

namespace lumenta {

// A source of native DDC channels, by display ID of the display model.
class NativeDDCProviding {
public:
    virtual ~NativeDDCProviding() = default;

    // The display's channel, or none when it cannot be reached natively.
    virtual std::shared_ptr<DDCChannel> channel(const std::string& displayID) = 0;
    // Forgets the display's cached channel; the next lookup rediscovers it.
    virtual void invalidateChannel(const std::string& displayID) = 0;
};

}  // namespace lumenta
