/*
 * Plays the monitor's side of DDC/CI on the simulated I2C bus. write() checks each request's
 * checksum and length byte. A valid Get request becomes the single pending question, stamped with
 * the time its answer becomes readable; a valid Set request updates the VCP table and drops any
 * pending question. read() answers the pending question once, applies at most one armed fault, and
 * builds the 11-byte reply with its own checksum.
 */
#include "Platform/Simulated/SimulatedDDCResponder.h"

#include "Platform/IORegistry.h"

#include <algorithm>

namespace lumenta {

namespace {

// The monitor's side of the protocol, kept apart from the display layer's codec
// so that a fault in one does not hide in the other.
constexpr uint8_t kHostToMonitorSeed = 0x6E;  // the monitor's write address
constexpr uint8_t kReplySeed = 0x50;          // the host's virtual address
constexpr uint8_t kMonitorSource = 0x6E;
constexpr uint8_t kGetRequest = 0x01;
constexpr uint8_t kSetRequest = 0x03;
constexpr uint8_t kGetReply = 0x02;
constexpr size_t kReplySize = 11;

uint8_t xorAll(std::span<const uint8_t> bytes, uint8_t seed) {
    uint8_t value = seed;
    for (const uint8_t byte : bytes) value ^= byte;
    return value;
}

}  // namespace

SimulatedDDCResponder::SimulatedDDCResponder(const FixtureDDC& ddc)
    : vcp_(ddc.vcp), chip_(ddc.chip()), replyDelay_(ddc.replyDelay) {}

bool SimulatedDDCResponder::addressed(uint32_t chip, uint32_t dataAddress) const {
    // A monitor without a VCP table answers nothing, and both 0x51 and 0x50 are accepted as the
    // sub-address.
    return vcp_ && chip == chip_ && (dataAddress == 0x51 || dataAddress == 0x50);
}

int32_t SimulatedDDCResponder::write(uint32_t chip, uint32_t dataAddress, std::span<const uint8_t> bytes,
                                     int64_t now) {
    if (!addressed(chip, dataAddress) || bytes.empty()) return IORegistryStatus::notResponding;
    // The checksum covers the monitor's address, the sub-address and every byte before it.
    const uint8_t expected =
        xorAll(bytes.first(bytes.size() - 1), static_cast<uint8_t>(kHostToMonitorSeed ^ dataAddress));
    // Example: a Get request for code 0x10 to sub-address 0x51 is {0x82, 0x01, 0x10, 0xAC}. The
    // byte 0x82 has the high bit set and gives 2 + 2 = 4 bytes, and 0x6E ^ 0x51 ^ 0x82 ^ 0x01 ^
    // 0x10 = 0xAC.
    const bool lengthMatches = bytes.size() >= 3 && (bytes[0] & 0x80) != 0 &&
                               static_cast<size_t>(bytes[0] & 0x7F) + 2 == bytes.size();
    if (expected != bytes.back() || !lengthMatches) {
        ++ignored_;
        return IORegistryStatus::success;
    }
    const uint8_t opcode = bytes[1];
    if (opcode == kGetRequest && bytes.size() == 4) {
        // A newer Get replaces an older unanswered one, and readyAt saturates at INT64_MAX instead
        // of overflowing for a huge delay.
        pending_ = Pending{.code = bytes[2], .readyAt = now > INT64_MAX - replyDelay_ ? INT64_MAX : now + replyDelay_};
        return IORegistryStatus::success;
    }
    if (opcode == kSetRequest && bytes.size() == 6) {
        const auto entry = vcp_->find(bytes[2]);
        const uint16_t value = static_cast<uint16_t>(bytes[3] << 8 | bytes[4]);
        // An unsupported code or a value beyond the range changes nothing.
        if (entry != vcp_->end() && value <= entry->second.maximum) entry->second.current = value;
        // A Set cancels any unanswered Get, so a read for that Get is then not acknowledged.
        pending_.reset();
        return IORegistryStatus::success;
    }
    ++ignored_;
    return IORegistryStatus::success;
}

int32_t SimulatedDDCResponder::read(uint32_t chip, uint32_t dataAddress, std::span<uint8_t> buffer, int64_t now) {
    if (!addressed(chip, dataAddress) || buffer.empty()) return IORegistryStatus::notResponding;
    // Nothing asked, or the answer is not ready yet: the read is not acknowledged.
    if (!pending_ || now < pending_->readyAt) return IORegistryStatus::notResponding;
    const uint8_t code = pending_->code;
    // The question is used up here, before any fault applies, so after a noReply the host must ask
    // again.
    pending_.reset();

    std::optional<DDCReplyFault> fault;
    if (!armed_.empty()) {
        fault = armed_.front();
        armed_.pop_front();
    }
    if (fault == DDCReplyFault::noReply) return IORegistryStatus::notResponding;

    // Layout: source, length 0x88 (eight bytes follow), reply opcode, result (1 = unsupported),
    // the code, a type byte, maximum high and low, current high and low, checksum.
    uint8_t reply[kReplySize] = {kMonitorSource, 0x88, kGetReply, 0, code, 0, 0, 0, 0, 0, 0};
    const auto entry = vcp_->find(code);
    if (entry == vcp_->end() || fault == DDCReplyFault::unsupported) {
        reply[3] = 1;
    } else {
        reply[6] = static_cast<uint8_t>(entry->second.maximum >> 8);
        reply[7] = static_cast<uint8_t>(entry->second.maximum & 0xFF);
        reply[8] = static_cast<uint8_t>(entry->second.current >> 8);
        reply[9] = static_cast<uint8_t>(entry->second.current & 0xFF);
    }
    // The malformed and wrongCode faults change bytes before the checksum is computed, so the
    // checksum still matches; badChecksum and empty act after it.
    if (fault == DDCReplyFault::malformed) reply[1] = 0x87;
    if (fault == DDCReplyFault::wrongCode) reply[4] = static_cast<uint8_t>(code ^ 0x01);
    // The whole reply XORs to the host's virtual address.
    reply[10] = xorAll(std::span<const uint8_t>(reply, kReplySize - 1), kReplySeed);
    if (fault == DDCReplyFault::badChecksum) reply[10] ^= 0x5A;
    if (fault == DDCReplyFault::empty) std::fill(std::begin(reply), std::end(reply), uint8_t{0});

    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    // A buffer shorter than 11 bytes gets a truncated reply, and a longer one reads zero past byte
    // 11.
    std::copy_n(reply, std::min(buffer.size(), kReplySize), buffer.begin());
    return IORegistryStatus::success;
}

void SimulatedDDCResponder::arm(DDCReplyFault fault, int64_t times) {
    // A count of zero or less arms nothing. Armed faults are used in order, one per read that
    // reaches a ready answer.
    for (int64_t i = 0; i < times; ++i) armed_.push_back(fault);
}

std::optional<FixtureVCPValue> SimulatedDDCResponder::value(uint8_t code) const {
    if (!vcp_) return std::nullopt;
    const auto entry = vcp_->find(code);
    if (entry == vcp_->end()) return std::nullopt;
    return entry->second;
}

void SimulatedDDCResponder::setValue(uint8_t code, FixtureVCPValue value) {
    // Creating a table here makes a monitor that had none start acknowledging on the bus.
    if (!vcp_) vcp_.emplace();
    (*vcp_)[code] = value;
}

}  // namespace lumenta
