#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace lumenta {

// The raw I2C link of one monitor.
class DDCTransport {
public:
    virtual ~DDCTransport() = default;

    // Whether the monitor acknowledged the bytes written to the chip at the data address.
    virtual bool write(uint8_t chip, uint8_t dataAddress, const std::vector<uint8_t>& bytes) = 0;
    // `count` bytes read from the chip at the data address, or nothing.
    virtual std::optional<std::vector<uint8_t>> read(uint8_t chip, uint8_t dataAddress, int64_t count) = 0;
};

}  // namespace lumenta
