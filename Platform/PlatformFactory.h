#pragma once

#include "Platform/PlatformServices.h"
#include "Platform/ScreenList.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumenta {

// Reads one environment variable; absent when unset.
using EnvironmentReader = std::function<std::optional<std::string>(std::string_view)>;

// The process's own environment.
std::optional<std::string> processEnvironment(std::string_view name);

// The platform the native display layer talks to. On this system that is the
// simulated Mac of the fixture LUMENTA_SIM_MACHINE names, with its state in
// LUMENTA_SIM_STATE (or the default state file). Without a fixture there is no
// native platform: throws DisplayError::unavailable("Native discovery requires
// macOS. Use --demo for simulated displays."). A fixture that cannot be read
// throws DisplayError::unavailable naming the problem.
PlatformServices makeNativePlatform(const EnvironmentReader& environment = processEnvironment);

// The native platform together with the screens the system lists for a
// program that has no windowing side of its own (panelscope). Throws as
// makeNativePlatform does.
struct NativeSystem {
    PlatformServices platform;
    std::shared_ptr<ScreenList> screens;
};
NativeSystem makeNativeSystem(const EnvironmentReader& environment = processEnvironment);

// One platform per process, made from the process's environment on first use.
// Throws as makeNativePlatform does (and tries again on the next call).
const PlatformServices& sharedPlatform();

}  // namespace lumenta
