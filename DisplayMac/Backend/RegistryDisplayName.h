#pragma once

#include "DisplayMac/MonitorControls/FramebufferIdentity.h"
#include "Platform/IORegistry.h"

#include <optional>
#include <string>

namespace lumenta {

// The product name the I/O registry holds for a display: that of the framebuffers
// whose product attributes carry the display's vendor, model and serial numbers.
// A display that mirrors another has no screen of its own to name it, but its
// framebuffer still does. Absent when no framebuffer names it, or when those that
// match name different products (monitors that report no numbers at all).
std::optional<std::string> registryDisplayName(IORegistry& registry, const FramebufferIdentity& identity);

}  // namespace lumenta
