/*
 * Builds a simulated I/O registry service plane from the fixture's physical displays and answers
 * lookups on it. The constructor makes the whole tree in one pass, each service through add(),
 * which takes a fixed number or the next free one from freeID(). Each display gets a pipe node, a
 * framebuffer under it and, depending on its DDC proxy placement, a proxy reached through a shared
 * services node or through bridges under the framebuffer. Three maps link displays to framebuffers
 * and proxies and proxies back to displays; the tree never changes after construction.
 */
#include "Platform/Simulated/SimulatedRegistryTree.h"

#include "Platform/Simulated/FixtureDDC.h"

#include <algorithm>

namespace lumenta {

namespace {

// The framebuffer service of a display, as CGDisplayIOServicePort numbers it.
constexpr IOService kFramebufferBase = 0x10000;

}  // namespace

SimulatedRegistryTree::SimulatedRegistryTree(const MachineFixture& fixture) {
    // Framebuffer numbers are fixed by the display numbers; every other service
    // takes the next number that none of them uses.
    for (const auto& display : fixture.displays) {
        // Only display numbers whose sum with the base fits in 32 bits get a fixed number, e.g.
        // display 3 gets 0x10003; larger ones get a free number later. Filling the map first makes
        // freeID() skip every fixed number before any service is added.
        if (display.id <= UINT32_MAX - kFramebufferBase) framebuffers_[display.id] = kFramebufferBase + display.id;
    }
    // With id 0, freeID() hands out next_, which starts at kRoot, so the root becomes service 1
    // and next_ moves to 2.
    add(0, "Root", {"IORegistryEntry"});
    IOService services = 0;
    int64_t builtIn = 0;
    int64_t external = 0;
    for (const auto& display : fixture.displays) {
        const FixtureDDC ddc = FixtureDDC::of(display);
        // Built-in and external displays are counted separately, so the first of each is "disp0"
        // and "dispext0".
        const std::string pipeName = display.builtIn ? "disp" + std::to_string(builtIn++)
                                                     : "dispext" + std::to_string(external++);
        const IOService pipe = add(kRoot, pipeName, {"AppleARMIODevice", "IOService"});

        const auto fixed = framebuffers_.find(display.id);
        const IOService framebuffer =
            add(pipe, "AppleCLCD2", {"AppleCLCD2", "IOMobileFramebufferAP", kFramebufferClass, "IOService"},
                fixed == framebuffers_.end() ? 0 : fixed->second);
        // Records the number actually given, which is also the fixed one when there was one.
        framebuffers_[display.id] = framebuffer;
        if (!ddc.framebuffer.withoutAttributes) {
            Json product = Json::object();
            product["LegacyManufacturerID"] = ddc.framebuffer.vendor.value_or(display.vendor);
            product["ProductID"] = ddc.framebuffer.product.value_or(display.model);
            // The serial can be left out while vendor and product stay; each fixture override
            // falls back to the display's own value.
            if (!ddc.framebuffer.withoutSerial) product["SerialNumber"] = ddc.framebuffer.serial.value_or(display.serial);
            product["ProductName"] = display.name;
            nodes_[framebuffer].properties["DisplayAttributes"] = Json{{"ProductAttributes", product}};
        }

        IOService proxyParent = 0;
        if (ddc.proxy == FixtureProxyPlacement::direct) {
            // One "dcpav-services" node is made lazily for the first direct-layout display and
            // shared by all later ones.
            if (services == 0) services = add(kRoot, "dcpav-services", {"IOService"});
            proxyParent = add(services, pipeName + "-dcpav-service-epic", {"DCPAVServiceEPIC", "IOService"});
        } else if (ddc.proxy == FixtureProxyPlacement::descendant) {
            proxyParent = framebuffer;
            // With a depth of 0 the proxy sits directly under the framebuffer, and the framebuffer
            // then carries "EPICProviderClass".
            for (int64_t level = 0; level < ddc.proxyDepth; ++level) {
                proxyParent = add(proxyParent, "dcpav-bridge", {"IOService"});
            }
        }
        // Any other placement leaves the display without a proxy, so proxy() gives 0 and no
        // reverse entry exists.
        if (proxyParent == 0) continue;
        if (ddc.providerClass) nodes_[proxyParent].properties["EPICProviderClass"] = *ddc.providerClass;
        const IOService proxy = add(proxyParent, kProxyClass, {kProxyClass, "IOService"});
        nodes_[proxy].properties["Location"] = ddc.location.value_or(display.builtIn ? "Embedded" : "External");
        proxies_[display.id] = proxy;
        proxyDisplays_[proxy] = display.id;
    }
}

// Skips numbers held by a node or reserved for a framebuffer, then returns the first free one and
// moves past it.
IOService SimulatedRegistryTree::freeID() {
    auto used = [&](IOService id) {
        return nodes_.contains(id) || std::any_of(framebuffers_.begin(), framebuffers_.end(),
                                                  [&](const auto& entry) { return entry.second == id; });
    };
    while (used(next_)) ++next_;
    return next_++;
}

IOService SimulatedRegistryTree::add(IOService parent, std::string name, std::vector<std::string> classes,
                                     IOService id) {
    if (id == 0) id = freeID();
    RegistryNode node{.id = id, .name = std::move(name), .classes = std::move(classes), .parent = parent};
    nodes_[id] = std::move(node);
    // Parent 0 marks the root; every other node is appended to its parent's children, keeping
    // registry order.
    if (parent != 0) nodes_[parent].children.push_back(id);
    return id;
}

const RegistryNode* SimulatedRegistryTree::node(IOService service) const {
    const auto found = nodes_.find(service);
    return found == nodes_.end() ? nullptr : &found->second;
}

bool SimulatedRegistryTree::conforms(IOService service, std::string_view className) const {
    const RegistryNode* entry = node(service);
    return entry && std::find(entry->classes.begin(), entry->classes.end(), className) != entry->classes.end();
}

// Depth-first pre-order walk with an explicit stack; children are pushed in reverse so the first
// child is popped first, giving registry order. The root itself is included when it conforms.
std::vector<IOService> SimulatedRegistryTree::matching(std::string_view className) const {
    std::vector<IOService> found;
    std::vector<IOService> pending{kRoot};
    while (!pending.empty()) {
        const IOService service = pending.back();
        pending.pop_back();
        if (conforms(service, className)) found.push_back(service);
        const RegistryNode* entry = node(service);
        if (!entry) continue;
        pending.insert(pending.end(), entry->children.rbegin(), entry->children.rend());
    }
    return found;
}

IOService SimulatedRegistryTree::framebuffer(DisplayID display) const {
    const auto found = framebuffers_.find(display);
    // Gives 0 unless a node with the recorded number exists.
    return found == framebuffers_.end() || !nodes_.contains(found->second) ? 0 : found->second;
}

IOService SimulatedRegistryTree::proxy(DisplayID display) const {
    const auto found = proxies_.find(display);
    return found == proxies_.end() ? 0 : found->second;
}

std::optional<DisplayID> SimulatedRegistryTree::displayOfProxy(IOService service) const {
    const auto found = proxyDisplays_.find(service);
    if (found == proxyDisplays_.end()) return std::nullopt;
    return found->second;
}

}  // namespace lumenta
