/*
 * Reads and sets the built-in panel's backlight level through two functions found by name in
 * DisplayServices, or through a pair of functions supplied by the caller. Either both functions
 * are present or neither is, and every call fails with DisplayError when they are missing. write()
 * validates the level, checks the display with a read, sets the level and returns what is read
 * back. supports() simply reports whether a read succeeds.
 */
#include "DisplayMac/MonitorControls/AppleBrightnessController.h"

#include "DisplayCore/Model/DisplayError.h"
#include "Platform/PlatformFactory.h"

#include <cmath>
#include <limits>

namespace lumenta {

namespace {

std::shared_ptr<SymbolSource> processSymbols() {
    try {
        return sharedPlatform().symbols;
    } catch (const DisplayError&) {
        // With no process platform there is no symbol source, and the backlight is unavailable.
        return nullptr;
    }
}

DisplayError unavailableOnThisSystem() {
    return DisplayError::unavailable("Native Apple brightness is unavailable on this system.");
}

}  // namespace

AppleBrightnessController::AppleBrightnessController() : AppleBrightnessController(processSymbols()) {}

AppleBrightnessController::AppleBrightnessController(std::shared_ptr<SymbolSource> symbols)
    : symbols_(std::move(symbols)) {
    if (!symbols_) return;
    handle_ = symbols_->open(kDisplayServicesPath, kOpenLazyLocal);
    // If the framework fails to open, both functions stay empty.
    if (!handle_) return;
    auto get = symbols_->lookup<BacklightSymbol::GetBrightness>(handle_, BacklightSymbol::kGetBrightness);
    auto set = symbols_->lookup<BacklightSymbol::SetBrightness>(handle_, BacklightSymbol::kSetBrightness);
    if (get && set) {
        get_ = std::move(get);
        set_ = std::move(set);
    }
}

AppleBrightnessController::AppleBrightnessController(GetFunction get, SetFunction set)
    : get_(std::move(get)), set_(std::move(set)) {}

AppleBrightnessController::~AppleBrightnessController() {
    // Only a framework opened through a symbol source is closed; the constructor taking two
    // functions never opens one.
    if (symbols_ && handle_) symbols_->close(*handle_);
}

double AppleBrightnessController::read(uint32_t displayID) const {
    if (!get_) throw unavailableOnThisSystem();
    // Starting from NaN, a call that reports success without storing a level still fails the range
    // check below.
    float level = std::numeric_limits<float>::quiet_NaN();
    const int32_t status = get_(displayID, &level);
    if (status != 0) {
        throw DisplayError::unavailable("Native brightness is unavailable for this display (status " +
                                        std::to_string(status) + ").");
    }
    // The negated comparisons reject NaN as well as values outside 0 … 1.
    if (!std::isfinite(level) || !(level >= 0.0f) || !(level <= 1.0f)) {
        throw DisplayError::backend("Native brightness returned an invalid value.");
    }
    // Negative zero reads as 0.
    return static_cast<double>(level) + 0.0;
}

double AppleBrightnessController::write(double level, uint32_t displayID) {
    if (!std::isfinite(level) || !(level >= 0) || !(level <= 1)) {
        throw DisplayError::invalid("Native brightness must be between 0% and 100%.");
    }
    if (!set_) throw unavailableOnThisSystem();
    // A display without a backlight fails here, before anything is set.
    read(displayID);
    const int32_t status = set_(displayID, static_cast<float>(level));
    if (status != 0) {
        throw DisplayError::backend("Native brightness write failed (status " + std::to_string(status) + ").");
    }
    // The result is the level read back, which can differ from the request, for example through
    // rounding to float.
    return read(displayID);
}

bool AppleBrightnessController::supports(uint32_t displayID) const {
    try {
        read(displayID);
        return true;
    } catch (const DisplayError&) {
        return false;
    }
}

}  // namespace lumenta
