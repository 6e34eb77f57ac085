#pragma once

#include "DisplayCore/Json/JsonFwd.h"
#include "Platform/IORegistry.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace lumenta {

// What a framebuffer's registry properties say about the display it drives.
struct FramebufferIdentity {
    uint32_t vendor = 0;
    uint32_t product = 0;
    uint32_t serial = 0;
    friend bool operator==(const FramebufferIdentity&, const FramebufferIdentity&) = default;

    // The framebuffer's DisplayAttributes ▸ ProductAttributes object; absent when
    // it has none.
    static std::optional<Json> productAttributes(IORegistry& registry, IOService framebuffer);
    // Its vendor and product numbers (both required) and serial number (0 when
    // missing); absent when they are not 32-bit unsigned numbers.
    static std::optional<FramebufferIdentity> read(IORegistry& registry, IOService framebuffer);
};

}  // namespace lumenta
