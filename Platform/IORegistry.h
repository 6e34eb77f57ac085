#pragma once

#include <cstdint>

namespace lumenta {

// A service of the I/O registry; 0 is no service.
using IOService = uint32_t;

// The I/O registry: services and requests sent to them.
class IORegistry {
public:
    virtual ~IORegistry() = default;

    // Asks a framebuffer service to probe itself with the options (a rotation
    // request carries its code in bits 16 and up and bit 10 set). 0 is success.
    virtual int32_t requestProbe(IOService service, uint32_t options) = 0;
};

}  // namespace lumenta
