#pragma once

#include <cstdint>

namespace lumenta {

// What a framebuffer's registry properties say about the display it drives.
struct FramebufferIdentity {
    uint32_t vendor = 0;
    uint32_t product = 0;
    uint32_t serial = 0;
    friend bool operator==(const FramebufferIdentity&, const FramebufferIdentity&) = default;
};

}  // namespace lumenta
