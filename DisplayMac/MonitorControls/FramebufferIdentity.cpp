/*
 * Reads a display's vendor, product and serial numbers from the ProductAttributes object nested in
 * a framebuffer's DisplayAttributes registry property. productAttributes digs out that nested
 * object. read passes each field through unsigned32, which accepts a number stored as unsigned,
 * signed or floating JSON and keeps it only when it is a whole value in 0 … 4294967295.
 */
#include "DisplayMac/MonitorControls/FramebufferIdentity.h"

#include <cmath>

namespace lumenta {

namespace {

// A registry number as a 32-bit unsigned value; nothing for anything that is not
// an integer in that range.
std::optional<uint32_t> unsigned32(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    if (found->is_number_unsigned()) {
        const uint64_t value = found->get<uint64_t>();
        if (value <= UINT32_MAX) return static_cast<uint32_t>(value);
    } else if (found->is_number_integer()) {
        const int64_t value = found->get<int64_t>();
        // A signed value such as -1 fails the lower bound here instead of wrapping round to
        // 4294967295.
        if (value >= 0 && value <= INT64_C(0xFFFFFFFF)) return static_cast<uint32_t>(value);
    } else if (found->is_number_float()) {
        const double value = found->get<double>();
        // A float such as 3.0 is kept as 3, while 3.5 (not whole) or 1e10 (too large) gives
        // nothing.
        if (value >= 0 && value <= 4294967295.0 && std::trunc(value) == value) return static_cast<uint32_t>(value);
    }
    return std::nullopt;
}

}  // namespace

std::optional<Json> FramebufferIdentity::productAttributes(IORegistry& registry, IOService framebuffer) {
    const auto attributes = registry.property(framebuffer, "DisplayAttributes");
    if (!attributes || !attributes->is_object()) return std::nullopt;
    const auto product = attributes->find("ProductAttributes");
    if (product == attributes->end() || !product->is_object()) return std::nullopt;
    return *product;
}

std::optional<FramebufferIdentity> FramebufferIdentity::read(IORegistry& registry, IOService framebuffer) {
    const auto product = productAttributes(registry, framebuffer);
    if (!product) return std::nullopt;
    const auto vendor = unsigned32(*product, "LegacyManufacturerID");
    const auto model = unsigned32(*product, "ProductID");
    if (!vendor || !model) return std::nullopt;
    // A missing or malformed serial becomes 0 rather than failing the whole read; vendor and
    // product must both be present.
    return FramebufferIdentity{
        .vendor = *vendor, .product = *model, .serial = unsigned32(*product, "SerialNumber").value_or(0)};
}

}  // namespace lumenta
