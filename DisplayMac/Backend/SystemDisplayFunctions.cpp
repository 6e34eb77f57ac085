/*
 * Builds the SystemDisplayFunctions closures from a platform's services. The SkyLight framework is
 * opened lazily, and each private symbol is looked up there first and then in the default
 * namespace. The symbols that are found are wrapped together with window-server and IO-registry
 * calls. A closure whose symbol is missing stays empty, while isActive, rotation and wait are set
 * in every case. The enable closure runs the whole batch inside one configuration transaction.
 */
#include "DisplayMac/Backend/SystemDisplayFunctions.h"

#include "Platform/PlatformFactory.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace lumenta {

namespace {

constexpr const char* kSkyLight = "/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight";

// The name in the framework, else in the default namespace; empty when found nowhere.
template <class Signature>
std::function<Signature> resolve(SymbolSource& symbols, std::optional<LibraryHandle> framework,
                                 std::string_view name) {
    std::function<Signature> function;
    // When the framework failed to open, only the default namespace is searched.
    if (framework) function = symbols.lookup<Signature>(framework, name);
    if (!function) function = symbols.lookup<Signature>(std::nullopt, name);
    return function;
}

// The framebuffer probe code of each rotation.
std::optional<uint32_t> rotationCode(int32_t degrees) {
    switch (degrees) {
        case 0: return 0;
        case 90: return 3;
        case 180: return 6;
        case 270: return 5;
        default: return std::nullopt;
    }
}

}  // namespace

SystemDisplayFunctions SystemDisplayFunctions::system() { return system(sharedPlatform()); }

SystemDisplayFunctions SystemDisplayFunctions::system(const PlatformServices& platform, std::function<void()> wait) {
    const auto symbols = platform.symbols;
    const auto windowServer = platform.windowServer;
    const auto ioRegistry = platform.ioRegistry;
    // Kept open for the life of the process.
    const std::optional<LibraryHandle> skyLight = symbols->open(kSkyLight, kOpenLazyLocal);

    SystemDisplayFunctions functions;

    if (auto configure = resolve<int32_t(DisplayTransaction, uint32_t, bool)>(*symbols, skyLight,
                                                                              "CGSConfigureDisplayEnabled")) {
        functions.configureEnabled = [windowServer, configure](const std::vector<uint32_t>& systemIDs,
                                                               bool enabled) -> int32_t {
            std::optional<DisplayTransaction> transaction;
            // A nonzero status from beginning the transaction is passed on as is; a reported
            // success that yields no transaction becomes -1.
            const int32_t begun = windowServer->beginConfiguration(transaction);
            if (begun != 0) return begun;
            if (!transaction) return -1;
            for (const uint32_t systemID : systemIDs) {
                const int32_t status = configure(*transaction, systemID, enabled);
                // The first display the system refuses cancels the whole transaction, so no
                // display in the batch changes, and that display's status is returned.
                if (status != 0) {
                    windowServer->cancelConfiguration(*transaction);
                    return status;
                }
            }
            // The change is applied only when every display was accepted, and it lasts for the
            // login session.
            return windowServer->completeConfiguration(*transaction, ConfigureOption::forSession);
        };
    }

    functions.isActive = [windowServer](uint32_t systemID) {
        uint32_t count = 0;
        // If either query fails, the display is reported inactive rather than the error being
        // passed on.
        if (windowServer->onlineDisplayCount(count) != 0) return false;
        std::vector<DisplayID> online;
        if (windowServer->onlineDisplayList(count, online) != 0) return false;
        // If the list comes back longer than the reported count, only the first `count` entries
        // are searched.
        if (online.size() > count) online.resize(count);
        if (std::find(online.begin(), online.end(), systemID) == online.end()) return false;
        // Only a display found in the online list is asked whether it is active.
        return windowServer->isActive(systemID);
    };

    if (auto rotate = resolve<int32_t(uint32_t, float)>(*symbols, skyLight, "SLSSetDisplayRotation")) {
        functions.setRotation = [rotate](uint32_t systemID, int32_t degrees) {
            // The whole-degree angle is passed to the framework as a float.
            return rotate(systemID, static_cast<float>(degrees));
        };
    }

    if (auto servicePort = resolve<IOService(uint32_t)>(*symbols, skyLight, "CGDisplayIOServicePort")) {
        functions.setRotationIOKit = [servicePort, ioRegistry](uint32_t systemID, int32_t degrees) -> int32_t {
            const IOService service = servicePort(systemID);
            const auto code = rotationCode(degrees);
            // A display without a service, or any angle other than 0, 90, 180 or 270, returns -1
            // before any probe is sent. For example, 90 degrees gives code 3 and probe value 3 ×
            // 65536 + 1024 = 197632.
            if (service == 0 || !code) return -1;
            return ioRegistry->requestProbe(service, *code * 65536u + 1024u);
        };
    }

    functions.rotation = [windowServer](uint32_t systemID) { return windowServer->rotation(systemID); };

    functions.supportsHDR = resolve<bool(uint32_t)>(*symbols, skyLight, "SLSDisplaySupportsHDRMode");
    functions.isHDREnabled = resolve<bool(uint32_t)>(*symbols, skyLight, "SLSDisplayIsHDRModeEnabled");
    functions.setHDR = resolve<int32_t(uint32_t, bool)>(*symbols, skyLight, "SLSDisplaySetHDRModeEnabled");

    // A caller-supplied pause replaces the default 50 ms sleep on the calling thread.
    functions.wait = wait ? std::move(wait) : [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); };
    return functions;
}

}  // namespace lumenta
