/*
 * Keeps the live virtual displays in a map keyed by definition id, each entry holding the
 * definition it was made from and the handle that owns the system display. connect checks the
 * definition's own rules, reuse, the limit, serial clashes and support, in that order, before
 * building a handle through the shared private classes. disconnect and disconnectAll close handles
 * and drop entries, and connectAtLaunch runs connect over a catalog and collects each failure's
 * message. classes_ may be null; isSupported is then false, and connect throws only after its rule
 * checks pass.
 */
#include "DisplayMac/VirtualDisplays/VirtualDisplayController.h"

#include "DisplayCore/Model/DisplayError.h"
#include "Platform/PlatformFactory.h"

namespace lumenta {

VirtualDisplayController::VirtualDisplayController()
    : VirtualDisplayController(sharedPlatform().virtualDisplayClasses) {}

VirtualDisplayController::VirtualDisplayController(std::shared_ptr<VirtualDisplayClasses> classes)
    : classes_(std::move(classes)) {}

// A platform without the private classes (no simulated Mac, say) has none to check.
bool VirtualDisplayController::isSupported() const {
    return classes_ && LUVirtualDisplayHandle::isSupported(*classes_);
}

// Reuse is checked before the limit, so with 16 connected, calling again with one of their
// unchanged definitions still returns its display number instead of throwing.
uint32_t VirtualDisplayController::connect(const VirtualDisplayDefinition& definition) {
    definition.validate();
    if (auto existing = connections.find(definition.id); existing != connections.end()) {
        if (existing->second.definition == definition) return existing->second.handle->displayID();
        throw DisplayError::invalid("Disconnect this virtual display before changing its definition.");
    }
    if (connections.size() >= kLimit) throw DisplayError::invalid("At most 16 virtual displays can be connected.");
    // Only other ids are met here, since a matching id has already returned or thrown above.
    for (const auto& [id, connection] : connections) {
        if (connection.definition.serialNumber == definition.serialNumber) {
            throw DisplayError::invalid("Another connected virtual display uses this serial number.");
        }
    }
    if (!isSupported()) {
        throw DisplayError::unavailable("The private CoreGraphics virtual display API is unavailable on this macOS version.");
    }

    // Each mode becomes a dictionary of doubles; for example, 1920 by 1080 at 60 Hz gives width
    // 1920.0, height 1080.0 and refreshRate 60.
    std::vector<LUVirtualDisplayHandle::ModeDictionary> modes;
    for (const auto& mode : definition.modes) {
        modes.push_back({{"width", static_cast<double>(mode.width)},
                         {"height", static_cast<double>(mode.height)},
                         {"refreshRate", mode.refreshRate}});
    }
    std::optional<VirtualDisplayError> error;
    auto handle = LUVirtualDisplayHandle::create(*classes_, definition.name, definition.serialNumber,
                                                 definition.hiDPI, definition.pixelsPerInch, modes, &error);
    // create may fill `error`; a null handle without one gets a generic message. Nothing is added
    // to connections on failure.
    if (!handle) throw error.value_or(VirtualDisplayError("macOS rejected the virtual display or its settings."));
    // Read before the handle is moved into the map.
    const uint32_t displayID = handle->displayID();
    connections.emplace(definition.id, Connection{definition, std::move(handle)});
    return displayID;
}

void VirtualDisplayController::disconnect(const Uuid& id) {
    auto found = connections.find(id);
    if (found == connections.end()) return;
    // The handle is taken out and its entry erased before close, so the map no longer lists the
    // display while it closes.
    std::unique_ptr<LUVirtualDisplayHandle> handle = std::move(found->second.handle);
    connections.erase(found);
    handle->close();
}

std::map<Uuid, uint32_t, UuidOrder> VirtualDisplayController::connectedDisplayIDs() const {
    std::map<Uuid, uint32_t, UuidOrder> ids;
    for (const auto& [id, connection] : connections) ids[id] = connection.handle->displayID();
    return ids;
}

std::optional<uint32_t> VirtualDisplayController::displayID(const Uuid& id) const {
    auto found = connections.find(id);
    if (found == connections.end()) return std::nullopt;
    return found->second.handle->displayID();
}

void VirtualDisplayController::disconnectAll() {
    // Every handle is closed before the map is cleared in one step.
    for (auto& [id, connection] : connections) connection.handle->close();
    connections.clear();
}

std::map<Uuid, std::string, UuidOrder> VirtualDisplayController::connectAtLaunch(const VirtualDisplayCatalog& catalog) {
    catalog.validate();
    std::map<Uuid, std::string, UuidOrder> failures;
    // One definition's failure doesn't stop the rest; a throw from catalog.validate above leaves
    // before any connect.
    for (const auto& definition : catalog.definitions) {
        if (!definition.connectAtLaunch) continue;
        try {
            connect(definition);
        } catch (const std::exception& error) {
            failures[definition.id] = error.what();
        }
    }
    return failures;
}

}  // namespace lumenta
