#pragma once

#include "Platform/AVService.h"
#include "Platform/IORegistry.h"
#include "Platform/Simulated/SimulatedDDCResponder.h"
#include "Platform/Simulated/SimulatedRegistryTree.h"

#include <any>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumenta {

class SimulatedMac;

// The hardware side of the simulated Mac: the I/O registry's service plane with
// the references handed out, one DDC/CI responder per monitor reached through
// its AV service, and the built-in backlights. Every call is journalled and
// can be failed with a fault of its name. Thread-safe.
class SimulatedHardware {
public:
    // Called at the start of every I2C transfer, outside every lock, with the
    // display and "IOAVServiceWriteI2C" or "IOAVServiceReadI2C"; tests use it to
    // hold a transfer while they look at another.
    using TransferHook = std::function<void(DisplayID display, std::string_view call)>;

    explicit SimulatedHardware(SimulatedMac& mac);

    const SimulatedRegistryTree& registry() const { return tree_; }

    // --- the I/O registry (journalled under the IOKit names) ---
    int32_t matchingServices(std::string_view className, std::vector<IOService>& services);
    std::optional<Json> property(IOService service, std::string_view key);
    int32_t parentEntry(IOService service, std::string_view plane, IOService& parent);
    int32_t childEntries(IOService service, std::string_view plane, std::vector<IOService>& children);
    int32_t entryName(IOService service, std::string& name);
    bool conformsTo(IOService service, std::string_view className);
    void release(IOService service);

    // References handed out and not yet given back, and releases of a service
    // that held none.
    int64_t outstandingReferences() const;
    int64_t excessReleases() const;

    // --- the AV service functions ---
    AVServiceRef createAVService(IOService service);
    int32_t writeI2C(const AVServiceRef& service, uint32_t chip, uint32_t dataAddress, const uint8_t* buffer,
                     uint32_t length);
    int32_t readI2C(const AVServiceRef& service, uint32_t chip, uint32_t dataAddress, uint8_t* buffer,
                    uint32_t length);
    // AV services alive now.
    int64_t liveAVServices() const;

    // --- the monitors, for tests ---
    void setTransferHook(TransferHook hook);
    void arm(DisplayID display, DDCReplyFault fault, int64_t times = 1);
    std::optional<FixtureVCPValue> vcp(DisplayID display, uint8_t code) const;
    void setVCP(DisplayID display, uint8_t code, FixtureVCPValue value);
    int64_t ignoredRequests(DisplayID display) const;

    // --- the backlights ---
    int32_t getBrightness(DisplayID display, float* level);
    int32_t setBrightness(DisplayID display, float level);
    // The level a display's backlight holds; absent without one.
    std::optional<float> backlightLevel(DisplayID display) const;
    // What the next reads report instead of the level (e.g. NaN or 1.5).
    void overrideBacklightReading(DisplayID display, float level);

    // The names a library holds, for the symbol source; absent for a library
    // this class does not provide.
    static std::optional<std::vector<std::string>> exportedNames(std::string_view path);
    // The implementation of one of those names, or nothing.
    static std::any symbol(const std::shared_ptr<SimulatedMac>& mac, std::string_view name);

    // What a backlight request answers for a display without a backlight.
    static constexpr int32_t kNoBacklight = IORegistryStatus::unsupported;

private:
    class AVServiceObject;
    // The display is plugged in at this moment.
    bool connected(DisplayID display) const;
    // What both I2C transfers do before they reach the monitor: journal the
    // call, run the test hook, answer an injected fault, check the cable.
    // The status to answer with, or none to go on.
    std::optional<int32_t> beginTransfer(const char* call, DisplayID display, const std::vector<std::string>& arguments);
    void retainLocked(IOService service);

    SimulatedMac& mac_;
    const SimulatedRegistryTree tree_;

    mutable std::mutex mutex_;
    std::map<IOService, int64_t> references_;
    int64_t excessReleases_ = 0;
    std::map<DisplayID, SimulatedDDCResponder> responders_;
    std::shared_ptr<std::atomic<int64_t>> liveServices_ = std::make_shared<std::atomic<int64_t>>(0);
    TransferHook hook_;
    std::map<DisplayID, float> backlights_;
    std::map<DisplayID, float> backlightReadings_;
};

}  // namespace lumenta
