#pragma once

#include "Platform/Simulated/FixtureDDC.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>

namespace lumenta {

// A defect a test arms for the monitor's next replies.
enum class DDCReplyFault {
    // The reply's checksum byte is off.
    badChecksum,
    // Eleven zero bytes.
    empty,
    // A wrong length byte under a correct checksum.
    malformed,
    // The reply names another VCP code, checksum correct.
    wrongCode,
    // The monitor says the code is not supported.
    unsupported,
    // The read is not acknowledged.
    noReply,
};

// The DDC/CI function of one simulated monitor, as it looks from the I2C bus. It
// listens on one chip address, checks each request's checksum and ignores a bad
// or malformed one (as a monitor does: the bytes are acknowledged, nothing
// happens), answers a Get VCP Feature request with an 11-byte reply once its
// reply delay has passed, and applies a Set VCP Feature request to a supported
// code. Not thread-safe; its owner locks.
class SimulatedDDCResponder {
public:
    // Without a VCP table the monitor does not speak DDC/CI: nothing is acknowledged.
    SimulatedDDCResponder(const FixtureDDC& ddc);

    uint8_t chip() const { return chip_; }

    // A write on the bus at `now` (milliseconds); an I/O registry status.
    int32_t write(uint32_t chip, uint32_t dataAddress, std::span<const uint8_t> bytes, int64_t now);
    // A read on the bus at `now` into the buffer (filled with zeros past the reply).
    int32_t read(uint32_t chip, uint32_t dataAddress, std::span<uint8_t> buffer, int64_t now);

    void arm(DDCReplyFault fault, int64_t times);
    // The feature's present state; absent for an unsupported code.
    std::optional<FixtureVCPValue> value(uint8_t code) const;
    void setValue(uint8_t code, FixtureVCPValue value);
    // Requests thrown away for a bad checksum or a shape the monitor does not know.
    int64_t ignoredRequests() const { return ignored_; }

private:
    struct Pending {
        uint8_t code = 0;
        int64_t readyAt = 0;
    };
    bool addressed(uint32_t chip, uint32_t dataAddress) const;

    std::optional<std::map<uint8_t, FixtureVCPValue>> vcp_;
    uint8_t chip_;
    int64_t replyDelay_;
    std::optional<Pending> pending_;
    std::deque<DDCReplyFault> armed_;
    int64_t ignored_ = 0;
};

}  // namespace lumenta
