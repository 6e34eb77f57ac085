#pragma once

#include "Platform/IORegistry.h"
#include "Platform/Simulated/MachineFixture.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumenta {

// One service of the simulated registry.
struct RegistryNode {
    IOService id = 0;
    std::string name;
    // Its own class first, then its superclasses.
    std::vector<std::string> classes;
    Json properties = Json::object();
    // 0 for the root.
    IOService parent = 0;
    // In registry order.
    std::vector<IOService> children;
};

// The I/O registry's service plane as the simulated Mac lays it out, generated
// from the fixture's physical displays. For each display:
//
//   root ─ "dispext<k>" (or "disp<k>" when built in)      AppleARMIODevice
//          └ "AppleCLCD2" (0x10000 + display number)       IOMobileFramebuffer, with "DisplayAttributes"
//              └ (descendant layout) <proxyDepth> × "dcpav-bridge" ─ "DCPAVServiceProxy"
//   root ─ "dcpav-services"
//          └ "<framebuffer parent's name>-dcpav-service-epic"  (direct layout; "EPICProviderClass")
//              └ "DCPAVServiceProxy"                        with "Location"
//
// In the descendant layout the "EPICProviderClass" sits on the proxy's own parent.
class SimulatedRegistryTree {
public:
    static constexpr IOService kRoot = 1;
    static constexpr const char* kFramebufferClass = "IOMobileFramebuffer";
    static constexpr const char* kProxyClass = "DCPAVServiceProxy";

    explicit SimulatedRegistryTree(const MachineFixture& fixture);

    const RegistryNode* node(IOService service) const;
    // Services of the class or a subclass, in registry order (depth first from the root).
    std::vector<IOService> matching(std::string_view className) const;
    bool conforms(IOService service, std::string_view className) const;

    // The framebuffer of a display; 0 for a display the registry does not hold.
    IOService framebuffer(DisplayID display) const;
    // The proxy of a display; 0 when it has none.
    IOService proxy(DisplayID display) const;
    // The display a proxy serves; absent for any other service.
    std::optional<DisplayID> displayOfProxy(IOService service) const;

private:
    IOService add(IOService parent, std::string name, std::vector<std::string> classes, IOService id = 0);
    IOService freeID();

    std::map<IOService, RegistryNode> nodes_;
    std::map<DisplayID, IOService> framebuffers_;
    std::map<DisplayID, IOService> proxies_;
    std::map<IOService, DisplayID> proxyDisplays_;
    IOService next_ = kRoot;
};

}  // namespace lumenta
