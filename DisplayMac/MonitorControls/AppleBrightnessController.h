#pragma once

#include "Platform/Backlight.h"
#include "Platform/SymbolSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace lumenta {

// The built-in panel's backlight through the private DisplayServices functions,
// found by name. Display IDs are the window server's numbers. Used from the
// main thread only.
class AppleBrightnessController {
public:
    using GetFunction = std::function<BacklightSymbol::GetBrightness>;
    using SetFunction = std::function<BacklightSymbol::SetBrightness>;

    // On the process's platform; without one the backlight is unavailable.
    AppleBrightnessController();
    // Opens DisplayServices (lazy, local) through the symbol source and finds
    // both functions; either missing leaves both absent.
    explicit AppleBrightnessController(std::shared_ptr<SymbolSource> symbols);
    // The two functions as given.
    AppleBrightnessController(GetFunction get, SetFunction set);
    // Closes the framework when it was opened.
    virtual ~AppleBrightnessController();
    AppleBrightnessController(const AppleBrightnessController&) = delete;
    AppleBrightnessController& operator=(const AppleBrightnessController&) = delete;

    bool isAvailable() const { return get_ && set_; }

    // The level, 0 … 1. Throws DisplayError.
    virtual double read(uint32_t displayID) const;
    // Sets the level after checking that the display has a backlight; gives the
    // level read back. Throws DisplayError.
    virtual double write(double level, uint32_t displayID);
    // read() succeeds.
    bool supports(uint32_t displayID) const;

private:
    std::shared_ptr<SymbolSource> symbols_;
    std::optional<LibraryHandle> handle_;
    GetFunction get_;
    SetFunction set_;
};

}  // namespace lumenta
