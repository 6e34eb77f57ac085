#pragma once

#include "Platform/VirtualDisplayClasses.h"

#include <memory>

namespace lumenta {

class SimulatedMac;

// The virtual-display classes of the simulated Mac. A display object creates a
// virtual display in this process's layer of the shared state; it comes online
// after the fixture's "virtualDisplayOnline" delay from its settings, and leaves
// the online list after the "virtualDisplayOffline" delay from its release (or
// when this process ends). Calls are journalled and can be made to fail as
// "<Class>.<selector>" (e.g. "CGVirtualDisplay.initWithDescriptor:").
class SimulatedVirtualDisplayClasses : public VirtualDisplayClasses {
public:
    explicit SimulatedVirtualDisplayClasses(std::shared_ptr<SimulatedMac> mac) : mac_(std::move(mac)) {}

    bool classExists(std::string_view className) override;
    bool instancesRespond(std::string_view className, std::string_view selector) override;

    ObjectRef makeDescriptor() override;
    ObjectRef makeSettings() override;
    ObjectRef makeMode(uint32_t width, uint32_t height, double refreshRate) override;
    ObjectRef makeDisplay(const ObjectRef& descriptor) override;

    void setValue(const ObjectRef& object, std::string_view key, KeyedValue value) override;
    void setSizeInMillimeters(const ObjectRef& descriptor, double width, double height) override;
    void setColourPoint(const ObjectRef& descriptor, ColourPoint point, Chromaticity value) override;

    bool applySettings(const ObjectRef& display, const ObjectRef& settings) override;
    uint32_t displayID(const ObjectRef& display) override;

private:
    // Journals the call and applies its fault: throws, or returns true for a refusal.
    bool intercept(const std::string& call, const std::vector<std::string>& arguments);

    std::shared_ptr<SimulatedMac> mac_;
};

}  // namespace lumenta
