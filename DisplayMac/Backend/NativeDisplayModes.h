#pragma once

#include "DisplayCore/Model/DisplayMode.h"
#include "Platform/PlatformServices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumenta {

// The window server's private mode list of a display (ids "cgs:<index>"), and the
// selection of such a mode inside a configuration transaction.
class NativeDisplayModes {
public:
    struct Inventory {
        // In index order.
        std::vector<DisplayMode> modes;
        DisplayMode current;
        friend bool operator==(const Inventory&, const Inventory&) = default;
    };

    // Opens the framework on the process's platform (sharedPlatform()).
    NativeDisplayModes();
    // Opens the framework on the given platform. When it does not open, every
    // function is absent.
    explicit NativeDisplayModes(const PlatformServices& platform);
    // Closes the framework.
    ~NativeDisplayModes();
    NativeDisplayModes(const NativeDisplayModes&) = delete;
    NativeDisplayModes& operator=(const NativeDisplayModes&) = delete;

    // The private modes of one display, or absent when the list cannot be trusted.
    // `publicModes` (the display's public list) supplies refresh rates.
    std::optional<Inventory> inventory(uint32_t systemID, const std::vector<WindowServerMode>& publicModes) const;
    // Selects a "cgs:" mode inside a transaction the caller has begun and will
    // complete or cancel.
    void set(const DisplayMode& mode, uint32_t display, DisplayTransaction transaction) const;

    // Looked up in the framework only; each is empty when not found.
    std::optional<LibraryHandle> handle;
    std::function<void(uint32_t display, int32_t* count)> count;
    std::function<void(uint32_t display, int32_t index, uint8_t* buffer, int32_t length)> describe;
    std::function<int32_t(uint32_t display, int32_t* index)> current;
    std::function<bool(uint32_t display, int32_t index)> vrr;
    std::function<bool(uint32_t display, int32_t index)> promotion;
    std::function<int32_t(uint32_t display, int32_t index, float* rate)> minimum;
    std::function<int32_t(DisplayTransaction transaction, uint32_t display, int32_t index)> configure;

    // The size of a mode description record.
    static constexpr int32_t kRecordSize = 216;

private:
    std::shared_ptr<SymbolSource> symbols_;
    std::shared_ptr<WindowServer> windowServer_;
};

}  // namespace lumenta
