#pragma once

#include "Platform/IORegistry.h"

#include <cstdint>
#include <memory>

namespace lumenta {

// The framework that holds the AV service functions.
inline constexpr const char* kIOKitPath = "/System/Library/Frameworks/IOKit.framework/IOKit";

// An IOAVService object: the I2C side of a display link. Owned; the service is
// gone when its last reference is.
class AVService {
public:
    virtual ~AVService() = default;
};
using AVServiceRef = std::shared_ptr<AVService>;

// The private AV service functions, found by name in IOKit through the symbol
// source. Statuses are IOKit return codes; 0 is success.
namespace AVServiceSymbol {
inline constexpr const char* kCreateWithService = "IOAVServiceCreateWithService";
inline constexpr const char* kReadI2C = "IOAVServiceReadI2C";
inline constexpr const char* kWriteI2C = "IOAVServiceWriteI2C";

// An allocator (may be null for the default one) and a registry service;
// null when the service has no AV side.
using CreateWithService = AVServiceRef(const void* allocator, IOService service);
// Reads `length` bytes from the chip at the data address into the buffer.
using ReadI2C = int32_t(const AVServiceRef& service, uint32_t chip, uint32_t dataAddress, uint8_t* buffer,
                        uint32_t length);
// Writes `length` bytes to the chip at the data address; 0 when acknowledged.
using WriteI2C = int32_t(const AVServiceRef& service, uint32_t chip, uint32_t dataAddress, const uint8_t* buffer,
                         uint32_t length);
}  // namespace AVServiceSymbol

}  // namespace lumenta
