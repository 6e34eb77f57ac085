/*
 * Simulates the display registry calls. requestProbe turns a rotation request for a physical
 * display's framebuffer service into a rotation change and commits it for the whole session. Every
 * other call is passed unchanged to the Mac's SimulatedHardware. Each probe is journalled before
 * any check, and an injected fault can make it fail.
 */
#include "Platform/Simulated/SimulatedIORegistry.h"

#include "Platform/Simulated/SimulatedHardware.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "Platform/Simulated/SimulatedText.h"

namespace lumenta {

int32_t SimulatedIORegistry::requestProbe(IOService service, uint32_t options) {
    mac_->record("IOServiceRequestProbe", {simtext::text(service), simtext::text(options)});
    // A service maps to a display by subtracting 0x10000, so 0x10003 is display 3. 0x10000 itself
    // and anything below it are refused.
    if (service <= 0x10000) return kBadArgument;
    const DisplayID display = service - 0x10000;
    // The fault is checked before the display is looked up. A matching fault either throws from
    // raise or returns its own status, or kBadArgument when it gives none.
    if (auto fault = mac_->fault("IOServiceRequestProbe", display)) {
        SimulatedMac::raise(*fault);
        return fault->status.value_or(kBadArgument);
    }
    const auto machine = mac_->sharedView();
    const auto* entry = machine->find(display);
    // Virtual displays and displays that are not online cannot be rotated.
    if (!entry || entry->isVirtual || !entry->online) return kBadArgument;
    // A rotation request: bit 10 set, the rotation code in bits 16 and up.
    if ((options & 0xFFFFu) != 0x400u) return kBadArgument;
    double degrees = 0;
    // Maps the rotation code to degrees. For example, options 0x00030400 passes the low-half
    // check, gives code 3 and so 90 degrees. Any code not listed is refused.
    switch (options >> 16) {
        case 0: degrees = 0; break;
        case 3: degrees = 90; break;
        case 6: degrees = 180; break;
        case 5: degrees = 270; break;
        default: return kBadArgument;
    }
    return mac_->commit({{display, "rotation", degrees}}, true);
}

int32_t SimulatedIORegistry::matchingServices(std::string_view className, std::vector<IOService>& services) {
    return mac_->hardware().matchingServices(className, services);
}

std::optional<Json> SimulatedIORegistry::property(IOService service, std::string_view key) {
    return mac_->hardware().property(service, key);
}

int32_t SimulatedIORegistry::parentEntry(IOService service, std::string_view plane, IOService& parent) {
    return mac_->hardware().parentEntry(service, plane, parent);
}

int32_t SimulatedIORegistry::childEntries(IOService service, std::string_view plane,
                                          std::vector<IOService>& children) {
    return mac_->hardware().childEntries(service, plane, children);
}

int32_t SimulatedIORegistry::entryName(IOService service, std::string& name) {
    return mac_->hardware().entryName(service, name);
}

bool SimulatedIORegistry::conformsTo(IOService service, std::string_view className) {
    return mac_->hardware().conformsTo(service, className);
}

void SimulatedIORegistry::release(IOService service) { mac_->hardware().release(service); }

}  // namespace lumenta
