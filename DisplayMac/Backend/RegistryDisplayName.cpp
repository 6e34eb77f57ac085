/*
 * Finds a display's product name by comparing each framebuffer service's identity with the given
 * one and collecting the distinct ProductName strings of those that match.
 */
#include "DisplayMac/Backend/RegistryDisplayName.h"

#include <set>
#include <vector>

namespace lumenta {

std::optional<std::string> registryDisplayName(IORegistry& registry, const FramebufferIdentity& identity) {
    std::vector<IOService> framebuffers;
    // When listing fails, the loop still releases whatever services were returned but matches none
    // of them.
    const bool listed = registry.matchingServices("IOMobileFramebuffer", framebuffers) == IORegistryStatus::success;
    std::set<std::string> names;
    for (const IOService framebuffer : framebuffers) {
        if (listed && FramebufferIdentity::read(registry, framebuffer) == identity) {
            if (const auto product = FramebufferIdentity::productAttributes(registry, framebuffer)) {
                const auto name = product->find("ProductName");
                if (name != product->end() && name->is_string() && !name->get<std::string>().empty()) {
                    names.insert(name->get<std::string>());
                }
            }
        }
        // Every service handed out goes back, also after a failed lookup.
        registry.release(framebuffer);
    }
    // The set folds framebuffers that name the same product into one; no name or two different
    // names give absent.
    if (names.size() != 1) return std::nullopt;
    return *names.begin();
}

}  // namespace lumenta
