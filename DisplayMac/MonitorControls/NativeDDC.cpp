/*
 * Resolves a display ID to a native DDC channel in steps. It matches the ID, through the window
 * server, to exactly one online system display. It then finds the framebuffer whose registry
 * identity equals that display's vendor, model and serial numbers, and after that the AV service
 * proxy belonging to that framebuffer. The proxy is wrapped in an IOAVTransport inside a
 * DDCChannel. channel caches the result per display ID under lock_, while lookup_ serialises whole
 * lookups. Registry objects obtained here are released on each path, some through the Released
 * guard.
 */
#include "DisplayMac/MonitorControls/NativeDDC.h"

#include "DisplayCore/Codecs/DDC.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayMac/MonitorControls/IOAVTransport.h"
#include "Platform/PlatformFactory.h"

#include <vector>

namespace lumenta {

namespace {

constexpr const char* kFramebufferClass = "IOMobileFramebuffer";
constexpr const char* kProxyClass = "DCPAVServiceProxy";
// How far below a framebuffer its proxy is looked for.
constexpr int64_t kDeepestProxySearch = 11;

// Gives every listed service back to the registry when it goes.
class Released {
public:
    Released(IORegistry& registry, std::vector<IOService> services)
        : registry_(registry), services_(std::move(services)) {}
    // Runs on scope exit, so discover's early returns still give every listed service back.
    ~Released() {
        for (const IOService service : services_) registry_.release(service);
    }
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;

private:
    IORegistry& registry_;
    std::vector<IOService> services_;
};

}  // namespace

NativeDDC::NativeDDC(PlatformServices platform, IOAVFunctions io, DDCChannel::Sleep sleep)
    : platform_(std::move(platform)), io_(std::move(io)), sleep_(std::move(sleep)) {}

// Loading the three functions is the only check made here; no display is examined until channel is
// called.
std::shared_ptr<NativeDDC> NativeDDC::makeIfAvailable(const PlatformServices& platform, DDCChannel::Sleep sleep) {
    auto io = IOAVFunctions::load(*platform.symbols);
    if (!io) return nullptr;
    return std::make_shared<NativeDDC>(platform, std::move(*io), std::move(sleep));
}

std::shared_ptr<NativeDDC> NativeDDC::makeIfAvailable() {
    try {
        // A DisplayError from sharedPlatform is treated as having no native support.
        return makeIfAvailable(sharedPlatform());
    } catch (const DisplayError&) {
        return nullptr;
    }
}

std::shared_ptr<DDCChannel> NativeDDC::channel(const std::string& displayID) {
    // lookup_ spans discovery so that two callers for one monitor cannot both run discover. lock_
    // alone guards cache_, so invalidateChannel never waits for a slow discovery.
    std::lock_guard lookup(lookup_);
    const auto system = systemID(displayID);
    // Returns before the cache is touched, so an unresolvable ID leaves any older entry in place.
    if (!system || platform_.windowServer->isBuiltin(*system)) return nullptr;
    {
        std::lock_guard lock(lock_);
        const auto cached = cache_.find(displayID);
        // A cached channel is reused only while the ID still maps to the same system number. A
        // renumbered display forces rediscovery.
        if (cached != cache_.end() && cached->second.systemID == *system) return cached->second.channel;
    }
    std::shared_ptr<DDCChannel> found = discover(*system, displayID);
    std::lock_guard lock(lock_);
    if (found) {
        cache_[displayID] = Entry{.systemID = *system, .channel = found};
    } else {
        // A failed discovery also drops any older entry for the ID.
        cache_.erase(displayID);
    }
    return found;
}

void NativeDDC::invalidateChannel(const std::string& displayID) {
    std::lock_guard lock(lock_);
    cache_.erase(displayID);
}

std::optional<uint32_t> NativeDDC::systemID(const std::string& displayID) const {
    // Discovery gives such IDs to displays it could not name by a unique UUID.
    if (displayID.find("session-") != std::string::npos) return std::nullopt;
    WindowServer& windowServer = *platform_.windowServer;
    uint32_t count = 0;
    // The count is queried first and the list trimmed to it, in case the list call hands back more
    // entries than the count.
    if (windowServer.onlineDisplayCount(count) != 0) return std::nullopt;
    std::vector<DisplayID> online;
    if (windowServer.onlineDisplayList(count, online) != 0) return std::nullopt;
    if (online.size() > count) online.resize(count);
    std::optional<uint32_t> match;
    for (const DisplayID display : online) {
        if (windowServer.displayUUID(display) != displayID) continue;
        // Two online displays with the same UUID make the ID ambiguous, so nothing matches.
        if (match) return std::nullopt;
        match = display;
    }
    return match;
}

std::optional<FramebufferIdentity> NativeDDC::identity(IOService framebuffer) const {
    return FramebufferIdentity::read(*platform_.ioRegistry, framebuffer);
}

std::string NativeDDC::name(IOService service) const {
    std::string text;
    if (platform_.ioRegistry->entryName(service, text) != 0) return {};
    return text;
}

IOService NativeDDC::directProxy(IOService framebuffer) const {
    IORegistry& registry = *platform_.ioRegistry;
    IOService parent = 0;
    // The framebuffer's parent name is the key: a proxy belongs here when its own parent's name
    // contains that name.
    if (registry.parentEntry(framebuffer, kIOServicePlane, parent) != 0 || parent == 0) return 0;
    const std::string parentName = name(parent);
    registry.release(parent);
    if (parentName.empty()) return 0;

    std::vector<IOService> proxies;
    if (registry.matchingServices(kProxyClass, proxies) != 0) return 0;
    std::vector<IOService> kept;
    for (const IOService proxy : proxies) {
        IOService proxyParent = 0;
        bool keep = false;
        if (registry.parentEntry(proxy, kIOServicePlane, proxyParent) == 0 && proxyParent != 0) {
            keep = name(proxyParent).find(parentName) != std::string::npos;
            registry.release(proxyParent);
        }
        if (keep) {
            kept.push_back(proxy);
        } else {
            registry.release(proxy);
        }
    }
    // Only a single matching proxy is returned, still retained for the caller. Zero or several
    // matches release them all and give 0, which sends discover to the subtree search.
    if (kept.size() == 1) return kept.front();
    for (const IOService proxy : kept) registry.release(proxy);
    return 0;
}

IOService NativeDDC::descendantProxy(IOService service, int64_t depth) const {
    // Depth starts at 0, so children down to 12 levels below the framebuffer are visited.
    if (depth > kDeepestProxySearch) return 0;
    IORegistry& registry = *platform_.ioRegistry;
    std::vector<IOService> children;
    if (registry.childEntries(service, kIOServicePlane, children) != 0) return 0;
    IOService found = 0;
    for (const IOService child : children) {
        // The first conforming child is kept unreleased as the result; every other child is
        // released once examined.
        if (found == 0 && registry.conformsTo(child, kProxyClass)) {
            found = child;
            continue;
        }
        // Another framebuffer's subtree belongs to another display.
        if (found == 0 && !registry.conformsTo(child, kFramebufferClass)) found = descendantProxy(child, depth + 1);
        registry.release(child);
    }
    return found;
}

std::shared_ptr<DDCChannel> NativeDDC::discover(uint32_t systemID, const std::string& displayID) const {
    IORegistry& registry = *platform_.ioRegistry;
    WindowServer& windowServer = *platform_.windowServer;

    std::vector<IOService> framebuffers;
    // On failure, any services already handed back are released before giving up.
    if (registry.matchingServices(kFramebufferClass, framebuffers) != 0) {
        for (const IOService framebuffer : framebuffers) registry.release(framebuffer);
        return nullptr;
    }
    const Released releaseFramebuffers(registry, framebuffers);

    // The window server's numbers for the display form the identity that a framebuffer must equal.
    // A framebuffer with no serial reads as 0 through FramebufferIdentity::read.
    const FramebufferIdentity wanted{.vendor = windowServer.vendorNumber(systemID),
                                     .product = windowServer.modelNumber(systemID),
                                     .serial = windowServer.serialNumber(systemID)};
    IOService framebuffer = 0;
    int64_t matches = 0;
    for (const IOService candidate : framebuffers) {
        if (identity(candidate) == wanted) {
            framebuffer = candidate;
            ++matches;
        }
    }
    // No match, or several identical monitors (such as two of one model both reporting serial 0),
    // leaves the display without a channel.
    if (matches != 1) return nullptr;

    IOService proxy = directProxy(framebuffer);
    // The subtree search is the fallback when the parent-name match finds no single proxy.
    if (proxy == 0) proxy = descendantProxy(framebuffer, 0);
    if (proxy == 0) return nullptr;
    const Released releaseProxy(registry, {proxy});

    // The built-in panel's proxy: it never speaks DDC here.
    const auto location = registry.property(proxy, "Location");
    if (location && location->is_string() && location->get<std::string>() == "Embedded") return nullptr;

    // The default chip address, replaced by another one when the proxy's parent reports that
    // provider class.
    uint8_t chip = DDC::chipAddress;
    IOService proxyParent = 0;
    if (registry.parentEntry(proxy, kIOServicePlane, proxyParent) == 0 && proxyParent != 0) {
        const auto provider = registry.property(proxyParent, "EPICProviderClass");
        if (provider && provider->is_string() && provider->get<std::string>() == "AppleDCPMCDP29XX") {
            chip = DDC::mcdp29xxChipAddress;
        }
        registry.release(proxyParent);
    }

    // The transport receives its own copy of the io_ functions, taken by value.
    AVServiceRef service = io_.create(nullptr, proxy);
    if (!service) return nullptr;
    return std::make_shared<DDCChannel>(std::make_shared<IOAVTransport>(std::move(service), io_), chip,
                                        "Lumenta.DDC." + displayID, DDCTiming::standard(), sleep_);
}

}  // namespace lumenta
