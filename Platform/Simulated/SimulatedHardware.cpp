/*
 * Simulates the IOKit-style calls the display layer makes: walks over a fixed registry tree, AV
 * service creation, I2C reads and writes, and built-in backlight brightness. Most entry points
 * journal the call through mac_.record and ask mac_.fault for an injected fault before they touch
 * any state. Registry calls that hand out services raise per-service reference counts, which
 * release() lowers again. AV services count themselves in a shared live counter, and I2C transfers
 * go by display to that display's SimulatedDDCResponder. Mutable state sits under mutex_, while
 * the connected and online flags come from mac_.sharedView().
 */
#include "Platform/Simulated/SimulatedHardware.h"

#include "Platform/Backlight.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "Platform/Simulated/SimulatedText.h"

#include <cmath>
#include <cstdio>
#include <span>

namespace lumenta {

namespace {

using simtext::id;
using simtext::text;

// Gives at least two hex digits, as in 0x6E or 0x1F4, and is used only to format journal
// arguments.
std::string hex(uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%02X", value);
    return buffer;
}

// Formats bytes as "[82 01 10 AC]", or "[]" when length is 0; four chars fit a space, two digits
// and the terminator.
std::string hexBytes(const uint8_t* bytes, uint32_t length) {
    std::string out = "[";
    for (uint32_t i = 0; i < length; ++i) {
        char buffer[4];
        std::snprintf(buffer, sizeof buffer, i == 0 ? "%02X" : " %02X", bytes[i]);
        out += buffer;
    }
    return out + "]";
}

// Hands the fault to SimulatedMac::raise, then answers with the fault's own status when it has one
// and with the caller's fallback otherwise.
int32_t faultStatus(const Fault& fault, int32_t fallback) {
    SimulatedMac::raise(fault);
    return fault.status.value_or(fallback);
}

}  // namespace

// The AV side of one proxy. Keeps the count of live services.
class SimulatedHardware::AVServiceObject : public AVService {
public:
    // Each object counts itself in the shared counter for its whole lifetime. The counter has
    // shared ownership, so a service that outlives this SimulatedHardware still decrements memory
    // that exists.
    AVServiceObject(DisplayID display, std::shared_ptr<std::atomic<int64_t>> live)
        : display(display), live_(std::move(live)) {
        ++*live_;
    }
    ~AVServiceObject() override { --*live_; }
    AVServiceObject(const AVServiceObject&) = delete;
    AVServiceObject& operator=(const AVServiceObject&) = delete;

    const DisplayID display;

private:
    std::shared_ptr<std::atomic<int64_t>> live_;
};

SimulatedHardware::SimulatedHardware(SimulatedMac& mac) : mac_(mac), tree_(mac.fixture()) {
    for (const auto& display : mac.fixture().displays) {
        // Only displays with an AV service proxy in the registry get a DDC responder; transfers to
        // other displays answer notResponding.
        if (tree_.proxy(display.id) != 0) responders_.emplace(display.id, SimulatedDDCResponder(FixtureDDC::of(display)));
        // The backlight starts at the fixture's level, narrowed to float.
        if (display.backlight) backlights_[display.id] = static_cast<float>(display.backlight->level);
    }
}

bool SimulatedHardware::connected(DisplayID display) const {
    // Reads the machine's current state, so a display unplugged after start-up is seen at once.
    const auto machine = mac_.sharedView();
    const auto* entry = machine->find(display);
    return entry && entry->connected;
}

// Callers must already hold mutex_.
void SimulatedHardware::retainLocked(IOService service) { ++references_[service]; }

// --- registry ---

int32_t SimulatedHardware::matchingServices(std::string_view className, std::vector<IOService>& services) {
    services.clear();
    mac_.record("IOServiceGetMatchingServices", {text(className)});
    if (auto fault = mac_.fault("IOServiceGetMatchingServices", std::nullopt)) {
        return faultStatus(*fault, IORegistryStatus::notFound);
    }
    // Each returned service gains one reference, which the caller gives back with release();
    // outstandingReferences() counts those not yet returned.
    services = tree_.matching(className);
    std::lock_guard lock(mutex_);
    for (const IOService service : services) retainLocked(service);
    return IORegistryStatus::success;
}

std::optional<Json> SimulatedHardware::property(IOService service, std::string_view key) {
    mac_.record("IORegistryEntryCreateCFProperty", {text(service), text(key)});
    // An injected fault yields absent with no status, as do an unknown service and an unknown key.
    if (auto fault = mac_.fault("IORegistryEntryCreateCFProperty", std::nullopt)) {
        SimulatedMac::raise(*fault);
        return std::nullopt;
    }
    const RegistryNode* node = tree_.node(service);
    if (!node) return std::nullopt;
    const auto found = node->properties.find(std::string(key));
    if (found == node->properties.end()) return std::nullopt;
    return *found;
}

int32_t SimulatedHardware::parentEntry(IOService service, std::string_view plane, IOService& parent) {
    parent = 0;
    mac_.record("IORegistryEntryGetParentEntry", {text(service), text(plane)});
    if (auto fault = mac_.fault("IORegistryEntryGetParentEntry", std::nullopt)) {
        return faultStatus(*fault, IORegistryStatus::notFound);
    }
    const RegistryNode* node = tree_.node(service);
    // Only the service plane is modelled, so any other plane, or an unknown service, is a bad
    // argument.
    if (!node || plane != kIOServicePlane) return IORegistryStatus::badArgument;
    // The root has parent 0, which reports notFound and hands out no reference.
    if (node->parent == 0) return IORegistryStatus::notFound;
    parent = node->parent;
    std::lock_guard lock(mutex_);
    retainLocked(parent);
    return IORegistryStatus::success;
}

int32_t SimulatedHardware::childEntries(IOService service, std::string_view plane, std::vector<IOService>& children) {
    children.clear();
    mac_.record("IORegistryEntryGetChildIterator", {text(service), text(plane)});
    if (auto fault = mac_.fault("IORegistryEntryGetChildIterator", std::nullopt)) {
        return faultStatus(*fault, IORegistryStatus::notFound);
    }
    const RegistryNode* node = tree_.node(service);
    if (!node || plane != kIOServicePlane) return IORegistryStatus::badArgument;
    // Each child is retained, so the caller owes one release per child.
    children = node->children;
    std::lock_guard lock(mutex_);
    for (const IOService child : children) retainLocked(child);
    return IORegistryStatus::success;
}

int32_t SimulatedHardware::entryName(IOService service, std::string& name) {
    name.clear();
    mac_.record("IORegistryEntryGetName", {text(service)});
    if (auto fault = mac_.fault("IORegistryEntryGetName", std::nullopt)) {
        return faultStatus(*fault, IORegistryStatus::badArgument);
    }
    const RegistryNode* node = tree_.node(service);
    if (!node) return IORegistryStatus::badArgument;
    // The system's name buffer holds 127 bytes and the terminator.
    name = node->name.substr(0, 127);
    return IORegistryStatus::success;
}

bool SimulatedHardware::conformsTo(IOService service, std::string_view className) {
    mac_.record("IOObjectConformsTo", {text(service), text(className)});
    // Only journalled: it can be neither faulted nor reference-counted.
    return tree_.conforms(service, className);
}

void SimulatedHardware::release(IOService service) {
    mac_.record("IOObjectRelease", {text(service)});
    std::lock_guard lock(mutex_);
    const auto found = references_.find(service);
    // A release with nothing outstanding, including one for a service that was never handed out,
    // is counted here and never drives a count below zero.
    if (found == references_.end() || found->second == 0) {
        ++excessReleases_;
        return;
    }
    --found->second;
}

int64_t SimulatedHardware::outstandingReferences() const {
    std::lock_guard lock(mutex_);
    int64_t total = 0;
    for (const auto& [service, count] : references_) total += count;
    return total;
}

int64_t SimulatedHardware::excessReleases() const {
    std::lock_guard lock(mutex_);
    return excessReleases_;
}

// --- AV services and I2C ---

AVServiceRef SimulatedHardware::createAVService(IOService service) {
    mac_.record("IOAVServiceCreateWithService", {text(service)});
    const auto display = tree_.displayOfProxy(service);
    // The fault check gets the proxy's display, or none for a service that is not a proxy, so a
    // fault can target one display. The returned service holds no registry reference.
    if (mac_.fault("IOAVServiceCreateWithService", display)) return nullptr;
    if (!display) return nullptr;
    return std::make_shared<AVServiceObject>(*display, liveServices_);
}

int64_t SimulatedHardware::liveAVServices() const { return liveServices_->load(); }

std::optional<int32_t> SimulatedHardware::beginTransfer(const char* call, DisplayID display,
                                                       const std::vector<std::string>& arguments) {
    mac_.record(call, arguments);
    TransferHook hook;
    {
        std::lock_guard lock(mutex_);
        hook = hook_;
    }
    if (hook) hook(display, call);
    // The fault is checked before the cable, so an injected status wins even for an unplugged
    // display, which would otherwise answer noDevice.
    if (auto fault = mac_.fault(call, display)) return faultStatus(*fault, IORegistryStatus::notResponding);
    if (!connected(display)) return IORegistryStatus::noDevice;
    return std::nullopt;
}

int32_t SimulatedHardware::writeI2C(const AVServiceRef& service, uint32_t chip, uint32_t dataAddress,
                                    const uint8_t* buffer, uint32_t length) {
    const auto* object = dynamic_cast<const AVServiceObject*>(service.get());
    // The dynamic_cast rejects any AV service not made by createAVService here, and a null buffer
    // is accepted only with length 0.
    if (!object || (!buffer && length > 0)) return IORegistryStatus::badArgument;
    const DisplayID display = object->display;
    if (auto status = beginTransfer("IOAVServiceWriteI2C", display, {id(display), hex(chip), hex(dataAddress), hexBytes(buffer, length)})) return *status;
    // The clock is read before the lock is taken; the responder compares this time with the
    // pending reply's ready time.
    const int64_t now = mac_.now();
    std::lock_guard lock(mutex_);
    const auto responder = responders_.find(display);
    if (responder == responders_.end()) return IORegistryStatus::notResponding;
    return responder->second.write(chip, dataAddress, std::span<const uint8_t>(buffer, length), now);
}

int32_t SimulatedHardware::readI2C(const AVServiceRef& service, uint32_t chip, uint32_t dataAddress, uint8_t* buffer,
                                   uint32_t length) {
    const auto* object = dynamic_cast<const AVServiceObject*>(service.get());
    if (!object || (!buffer && length > 0)) return IORegistryStatus::badArgument;
    const DisplayID display = object->display;
    if (auto status = beginTransfer("IOAVServiceReadI2C", display, {id(display), hex(chip), hex(dataAddress), text(length)})) return *status;
    const int64_t now = mac_.now();
    std::lock_guard lock(mutex_);
    const auto responder = responders_.find(display);
    if (responder == responders_.end()) return IORegistryStatus::notResponding;
    return responder->second.read(chip, dataAddress, std::span<uint8_t>(buffer, length), now);
}

void SimulatedHardware::setTransferHook(TransferHook hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

void SimulatedHardware::arm(DisplayID display, DDCReplyFault fault, int64_t times) {
    std::lock_guard lock(mutex_);
    // Arming faults and setting VCP values for a display without a responder do nothing, and
    // reading one answers absent.
    if (auto responder = responders_.find(display); responder != responders_.end()) responder->second.arm(fault, times);
}

std::optional<FixtureVCPValue> SimulatedHardware::vcp(DisplayID display, uint8_t code) const {
    std::lock_guard lock(mutex_);
    const auto responder = responders_.find(display);
    if (responder == responders_.end()) return std::nullopt;
    return responder->second.value(code);
}

void SimulatedHardware::setVCP(DisplayID display, uint8_t code, FixtureVCPValue value) {
    std::lock_guard lock(mutex_);
    if (auto responder = responders_.find(display); responder != responders_.end()) {
        responder->second.setValue(code, value);
    }
}

int64_t SimulatedHardware::ignoredRequests(DisplayID display) const {
    std::lock_guard lock(mutex_);
    const auto responder = responders_.find(display);
    // A display without a responder reports zero.
    return responder == responders_.end() ? 0 : responder->second.ignoredRequests();
}

// --- backlights ---

int32_t SimulatedHardware::getBrightness(DisplayID display, float* level) {
    mac_.record(BacklightSymbol::kGetBrightness, {id(display)});
    // The fault check comes before the null check on level, so an injected fault answers even when
    // the pointer is null.
    if (auto fault = mac_.fault(BacklightSymbol::kGetBrightness, display)) return faultStatus(*fault, kNoBacklight);
    if (!level) return IORegistryStatus::badArgument;
    const auto machine = mac_.sharedView();
    const auto* entry = machine->find(display);
    // A display that is absent or offline reports no backlight, even when the fixture gave it one.
    if (!entry || !entry->online) return kNoBacklight;
    std::lock_guard lock(mutex_);
    const auto backlight = backlights_.find(display);
    if (backlight == backlights_.end()) return kNoBacklight;
    const auto reading = backlightReadings_.find(display);
    *level = reading != backlightReadings_.end() ? reading->second : backlight->second;
    return IORegistryStatus::success;
}

int32_t SimulatedHardware::setBrightness(DisplayID display, float level) {
    mac_.record(BacklightSymbol::kSetBrightness, {id(display), text(static_cast<double>(level))});
    if (auto fault = mac_.fault(BacklightSymbol::kSetBrightness, display)) return faultStatus(*fault, kNoBacklight);
    const auto machine = mac_.sharedView();
    const auto* entry = machine->find(display);
    if (!entry || !entry->online) return kNoBacklight;
    std::lock_guard lock(mutex_);
    const auto backlight = backlights_.find(display);
    if (backlight == backlights_.end()) return kNoBacklight;
    // The negated range test makes NaN fail as well. It runs after the backlight lookup, so a
    // display without a backlight answers kNoBacklight for any level.
    if (!(level >= 0.0f && level <= 1.0f)) return IORegistryStatus::badArgument;
    backlight->second = level;
    return IORegistryStatus::success;
}

std::optional<float> SimulatedHardware::backlightLevel(DisplayID display) const {
    std::lock_guard lock(mutex_);
    const auto backlight = backlights_.find(display);
    if (backlight == backlights_.end()) return std::nullopt;
    return backlight->second;
}

void SimulatedHardware::overrideBacklightReading(DisplayID display, float level) {
    std::lock_guard lock(mutex_);
    backlightReadings_[display] = level;
}

// --- symbols ---

std::optional<std::vector<std::string>> SimulatedHardware::exportedNames(std::string_view path) {
    // Only the IOKit and DisplayServices paths are provided; any other library is absent.
    if (path == kIOKitPath) {
        return std::vector<std::string>{AVServiceSymbol::kCreateWithService, AVServiceSymbol::kReadI2C,
                                        AVServiceSymbol::kWriteI2C};
    }
    if (path == kDisplayServicesPath) {
        return std::vector<std::string>{BacklightSymbol::kGetBrightness, BacklightSymbol::kSetBrightness};
    }
    return std::nullopt;
}

std::any SimulatedHardware::symbol(const std::shared_ptr<SimulatedMac>& mac, std::string_view name) {
    if (name == AVServiceSymbol::kCreateWithService) {
        // Each function captures the shared SimulatedMac, which keeps it alive while the function
        // lives, and asks it for its hardware at each call.
        return std::function<AVServiceSymbol::CreateWithService>(
            [mac](const void*, IOService service) { return mac->hardware().createAVService(service); });
    }
    if (name == AVServiceSymbol::kReadI2C) {
        return std::function<AVServiceSymbol::ReadI2C>(
            [mac](const AVServiceRef& service, uint32_t chip, uint32_t dataAddress, uint8_t* buffer,
                  uint32_t length) { return mac->hardware().readI2C(service, chip, dataAddress, buffer, length); });
    }
    if (name == AVServiceSymbol::kWriteI2C) {
        return std::function<AVServiceSymbol::WriteI2C>(
            [mac](const AVServiceRef& service, uint32_t chip, uint32_t dataAddress, const uint8_t* buffer,
                  uint32_t length) { return mac->hardware().writeI2C(service, chip, dataAddress, buffer, length); });
    }
    if (name == BacklightSymbol::kGetBrightness) {
        return std::function<BacklightSymbol::GetBrightness>(
            [mac](uint32_t display, float* level) { return mac->hardware().getBrightness(display, level); });
    }
    if (name == BacklightSymbol::kSetBrightness) {
        return std::function<BacklightSymbol::SetBrightness>(
            [mac](uint32_t display, float level) { return mac->hardware().setBrightness(display, level); });
    }
    // An unknown name gives an empty std::any.
    return {};
}

}  // namespace lumenta
