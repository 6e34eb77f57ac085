#pragma once

#include "Platform/IORegistry.h"

#include <memory>

namespace lumenta {

class SimulatedMac;

// The I/O registry of the simulated Mac: one framebuffer service per physical
// display (numbered 0x10000 + the display number), which rotates its display when
// probed with a rotation request, inside the service plane SimulatedHardware
// generates from the fixture.
class SimulatedIORegistry : public IORegistry {
public:
    // What the registry answers for a service or an option it does not know.
    static constexpr int32_t kBadArgument = static_cast<int32_t>(0xE00002C2u);

    explicit SimulatedIORegistry(std::shared_ptr<SimulatedMac> mac) : mac_(std::move(mac)) {}

    int32_t requestProbe(IOService service, uint32_t options) override;

    // The service plane of the Mac's hardware (SimulatedHardware).
    int32_t matchingServices(std::string_view className, std::vector<IOService>& services) override;
    std::optional<Json> property(IOService service, std::string_view key) override;
    int32_t parentEntry(IOService service, std::string_view plane, IOService& parent) override;
    int32_t childEntries(IOService service, std::string_view plane, std::vector<IOService>& children) override;
    int32_t entryName(IOService service, std::string& name) override;
    bool conformsTo(IOService service, std::string_view className) override;
    void release(IOService service) override;

private:
    std::shared_ptr<SimulatedMac> mac_;
};

}  // namespace lumenta
