#pragma once

#include "DisplayCore/Json/JsonFwd.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumenta {

// A service of the I/O registry; 0 is no service.
using IOService = uint32_t;

// Statuses of the I/O registry (IOKit return codes); 0 is success.
namespace IORegistryStatus {
inline constexpr int32_t success = 0;
inline constexpr int32_t noDevice = static_cast<int32_t>(0xE00002C0u);
inline constexpr int32_t badArgument = static_cast<int32_t>(0xE00002C2u);
inline constexpr int32_t unsupported = static_cast<int32_t>(0xE00002C7u);
inline constexpr int32_t notResponding = static_cast<int32_t>(0xE00002EDu);
inline constexpr int32_t notFound = static_cast<int32_t>(0xE00002F0u);
}  // namespace IORegistryStatus

// The plane of services and their providers.
inline constexpr const char* kIOServicePlane = "IOService";

// The I/O registry: services, their properties and their place in the planes,
// and requests sent to them. Services handed out by a lookup are retained and
// must be given back with release().
class IORegistry {
public:
    virtual ~IORegistry() = default;

    // Asks a framebuffer service to probe itself with the options (a rotation
    // request carries its code in bits 16 and up and bit 10 set). 0 is success.
    virtual int32_t requestProbe(IOService service, uint32_t options) = 0;

    // Every service of the class or of a subclass, in registry order
    // (IOServiceGetMatchingServices of IOServiceMatching).
    virtual int32_t matchingServices(std::string_view className, std::vector<IOService>& services) {
        (void)className;
        services.clear();
        return IORegistryStatus::unsupported;
    }

    // One property (IORegistryEntryCreateCFProperty): a dictionary reads as an
    // object, a number as a number, a string as a string; absent when the
    // service has no such property.
    virtual std::optional<Json> property(IOService service, std::string_view key) {
        (void)service;
        (void)key;
        return std::nullopt;
    }

    // The service's parent in the plane.
    virtual int32_t parentEntry(IOService service, std::string_view plane, IOService& parent) {
        (void)service;
        (void)plane;
        parent = 0;
        return IORegistryStatus::unsupported;
    }

    // The service's children in the plane, in registry order.
    virtual int32_t childEntries(IOService service, std::string_view plane, std::vector<IOService>& children) {
        (void)service;
        (void)plane;
        children.clear();
        return IORegistryStatus::unsupported;
    }

    // The service's name in the service plane (IORegistryEntryGetName): at most
    // 127 bytes, as the system's 128-byte name buffer holds.
    virtual int32_t entryName(IOService service, std::string& name) {
        (void)service;
        name.clear();
        return IORegistryStatus::unsupported;
    }

    // The service is of the class or of a subclass (IOObjectConformsTo).
    virtual bool conformsTo(IOService service, std::string_view className) {
        (void)service;
        (void)className;
        return false;
    }

    // Gives back one reference to a service handed out above (IOObjectRelease).
    virtual void release(IOService service) { (void)service; }
};

}  // namespace lumenta
