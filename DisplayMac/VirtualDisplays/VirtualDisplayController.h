#pragma once

#include "DisplayCore/Model/VirtualDisplayDefinition.h"
#include "DisplayCore/Persistence/VirtualDisplayCatalog.h"
#include "DisplayMac/VirtualDisplays/LUVirtualDisplayHandle.h"
#include "Platform/VirtualDisplayClasses.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace lumenta {

// Orders identifiers by their bytes, for maps keyed by identifier.
struct UuidOrder {
    bool operator()(const Uuid& a, const Uuid& b) const { return a.bytes < b.bytes; }
};

// The virtual displays of one owner, keyed by the id of the definition each was
// made from: at most 16 at a time, an unchanged definition reuses its display, a
// changed one must be disconnected first, and no two share a serial number.
class VirtualDisplayController {
public:
    // Over the process's platform (sharedPlatform()).
    VirtualDisplayController();
    explicit VirtualDisplayController(std::shared_ptr<VirtualDisplayClasses> classes);
    VirtualDisplayController(const VirtualDisplayController&) = delete;
    VirtualDisplayController& operator=(const VirtualDisplayController&) = delete;

    // The private classes are there.
    bool isSupported() const;
    // The display number of the definition's display, created when needed. Throws
    // DisplayError for a broken rule, VirtualDisplayError when the system fails.
    uint32_t connect(const VirtualDisplayDefinition& definition);
    // Removes the display of that definition; nothing happens when it has none.
    void disconnect(const Uuid& id);
    std::map<Uuid, uint32_t, UuidOrder> connectedDisplayIDs() const;
    std::optional<uint32_t> displayID(const Uuid& id) const;
    void disconnectAll();
    // Connects the definitions marked for launch; returns each failure's message
    // under its definition's id. A catalog that breaks its rules throws and
    // connects nothing.
    std::map<Uuid, std::string, UuidOrder> connectAtLaunch(const VirtualDisplayCatalog& catalog);

    static constexpr size_t kLimit = 16;

private:
    struct Connection {
        VirtualDisplayDefinition definition;
        std::unique_ptr<LUVirtualDisplayHandle> handle;
    };

    std::shared_ptr<VirtualDisplayClasses> classes_;
    std::map<Uuid, Connection, UuidOrder> connections;
};

}  // namespace lumenta
