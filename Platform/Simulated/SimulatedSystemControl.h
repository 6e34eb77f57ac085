#pragma once

#include "Platform/SystemControl.h"

#include <memory>
#include <optional>
#include <string>

namespace lumenta {

class SimulatedMac;

// sysctl of the simulated Mac. "kern.bootsessionuuid" is the fixture's boot
// session when it fixes one, else the kernel's boot id
// (/proc/sys/kernel/random/boot_id); the value ends with a zero byte, as the
// system's text values do.
class SimulatedSystemControl : public SystemControl {
public:
    explicit SimulatedSystemControl(std::shared_ptr<SimulatedMac> mac) : mac_(std::move(mac)) {}

    std::optional<size_t> valueSize(std::string_view name) override;
    bool readValue(std::string_view name, std::span<uint8_t> buffer) override;

private:
    std::optional<std::string> value(std::string_view name) const;

    std::shared_ptr<SimulatedMac> mac_;
};

}  // namespace lumenta
