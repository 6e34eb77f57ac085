#pragma once

#include "DisplayMac/MonitorControls/DDCTransport.h"
#include "DisplayMac/MonitorControls/IOAVFunctions.h"

namespace lumenta {

// The I2C link of a monitor through its IOAVService. Never writes to the EDID
// memory's chip address and never sends an empty write.
class IOAVTransport : public DDCTransport {
public:
    IOAVTransport(AVServiceRef service, IOAVFunctions io) : service_(std::move(service)), io_(std::move(io)) {}

    bool write(uint8_t chip, uint8_t dataAddress, const std::vector<uint8_t>& bytes) override;
    std::optional<std::vector<uint8_t>> read(uint8_t chip, uint8_t dataAddress, int64_t count) override;

private:
    AVServiceRef service_;
    IOAVFunctions io_;
};

}  // namespace lumenta
