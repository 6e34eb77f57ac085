#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace lumenta {

// Values the kernel reports by name ("kern.bootsessionuuid").
class SystemControl {
public:
    virtual ~SystemControl() = default;

    // The size of the value in bytes; absent when the name cannot be read.
    virtual std::optional<size_t> valueSize(std::string_view name) = 0;
    // Fills the buffer with the value (cut to the buffer's size); false when the name
    // cannot be read.
    virtual bool readValue(std::string_view name, std::span<uint8_t> buffer) = 0;
};

}  // namespace lumenta
