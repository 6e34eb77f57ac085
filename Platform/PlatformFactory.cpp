/*
 * Builds the platform services the display layer talks to from a simulated Mac, whose fixture path
 * comes from an environment reader. Every entry point opens the Mac through one helper, so they
 * all fail the same way. sharedPlatform keeps a single result per process behind a mutex.
 */
#include "Platform/PlatformFactory.h"

#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Persistence/FileError.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "Platform/Simulated/SimulatedScreenList.h"

#include <cstdlib>
#include <mutex>

namespace lumenta {

std::optional<std::string> processEnvironment(std::string_view name) {
    // The name is copied into a std::string because a string_view need not end in a null, and
    // getenv needs one.
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

namespace {

std::shared_ptr<SimulatedMac> openSimulatedMac(const EnvironmentReader& environment) {
    const auto machine = environment("LUMENTA_SIM_MACHINE");
    // An empty value counts as unset.
    if (!machine || machine->empty()) {
        throw DisplayError::unavailable("Native discovery requires macOS. Use --demo for simulated displays.");
    }
    // Only file and JSON decoding errors are rewrapped, with the same prefix; any other exception
    // passes through unchanged.
    try {
        return SimulatedMac::fromFile(*machine, SimulatedMac::Options{
                                                    .statePath = SimulatedStateFile::defaultPath(environment),
                                                    .watch = true});
    } catch (const FileError& error) {
        throw DisplayError::unavailable(std::string("The simulated Mac could not start. ") + error.what());
    } catch (const JsonDecodingError& error) {
        throw DisplayError::unavailable(std::string("The simulated Mac could not start. ") + error.what());
    }
}

}  // namespace

PlatformServices makeNativePlatform(const EnvironmentReader& environment) {
    return openSimulatedMac(environment)->services();
}

NativeSystem makeNativeSystem(const EnvironmentReader& environment) {
    auto mac = openSimulatedMac(environment);
    // The screen list shares the same simulated Mac as the services.
    return NativeSystem{.platform = mac->services(), .screens = std::make_shared<SimulatedScreenList>(mac)};
}

const PlatformServices& sharedPlatform() {
    static std::mutex mutex;
    static std::optional<PlatformServices> platform;
    std::lock_guard lock(mutex);
    // If this throws, `platform` stays empty and the guard releases the lock, so the next call
    // tries again.
    if (!platform) platform = makeNativePlatform();
    return *platform;
}

}  // namespace lumenta
