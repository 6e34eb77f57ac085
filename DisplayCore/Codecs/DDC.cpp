#include "DisplayCore/Codecs/DDC.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumenta {

namespace {

// Reply layout.
constexpr size_t kLengthByte = 1;
constexpr size_t kOpcodeByte = 2;
constexpr size_t kResultByte = 3;
constexpr size_t kVCPByte = 4;
constexpr size_t kMaximumHigh = 6;
constexpr size_t kMaximumLow = 7;
constexpr size_t kCurrentHigh = 8;
constexpr size_t kCurrentLow = 9;

constexpr uint8_t kReplyLengthMarker = 0x88;
constexpr uint8_t kGetVCPReplyOpcode = 0x02;
constexpr uint8_t kResultOK = 0;
constexpr uint8_t kResultUnsupported = 1;

uint16_t word(uint8_t high, uint8_t low) { return static_cast<uint16_t>((high << 8) | low); }

}  // namespace

uint8_t DDC::checksum(std::span<const uint8_t> bytes, uint8_t seed, uint8_t dataAddress) {
    uint8_t sum = seed ^ dataAddress;
    for (uint8_t byte : bytes) sum ^= byte;
    return sum;
}

std::vector<uint8_t> DDC::signedMessage(std::vector<uint8_t> bytes, uint8_t dataAddress) {
    const uint8_t sum = checksum(bytes, destinationAddress, dataAddress);
    bytes.push_back(sum);
    return bytes;
}

std::vector<uint8_t> DDC::getVCPMessage(uint8_t vcp, uint8_t dataAddress) {
    return signedMessage({0x82, 0x01, vcp}, dataAddress);
}

std::vector<uint8_t> DDC::setVCPMessage(uint8_t vcp, uint16_t value, uint8_t dataAddress) {
    return signedMessage(
        {0x84, 0x03, vcp, static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)}, dataAddress);
}

DDCReading DDC::parseGetVCPReply(std::span<const uint8_t> reply, uint8_t vcp) {
    if (reply.size() != static_cast<size_t>(replyLength)) {
        // A span's size always fits; the clamp only keeps the narrowing defined.
        const size_t limit = static_cast<size_t>(std::numeric_limits<int64_t>::max());
        throw DDCError::invalidLength(static_cast<int64_t>(std::min(reply.size(), limit)));
    }
    // Checked before the checksum, so a silent bus never reads as a checksum fault.
    if (std::all_of(reply.begin(), reply.end(), [](uint8_t byte) { return byte == 0; })) {
        throw DDCError::emptyReply();
    }
    if (checksum(reply, 0, 0) != replyChecksumSeed) throw DDCError::checksumMismatch();
    if (reply[kLengthByte] != kReplyLengthMarker || reply[kOpcodeByte] != kGetVCPReplyOpcode) {
        throw DDCError::malformed();
    }
    switch (reply[kResultByte]) {
        case kResultOK:
            break;
        case kResultUnsupported:
            // The code asked for, not the one echoed: an unsupported reply may echo anything.
            throw DDCError::unsupportedVCP(vcp);
        default:
            throw DDCError::malformed();
    }
    if (reply[kVCPByte] != vcp) throw DDCError::vcpMismatch(vcp, reply[kVCPByte]);
    // A zero maximum or a current value above it is passed on as it stands.
    return DDCReading{.current = word(reply[kCurrentHigh], reply[kCurrentLow]),
                      .maximum = word(reply[kMaximumHigh], reply[kMaximumLow])};
}

std::optional<uint16_t> DDC::clamped(double fraction, uint16_t maximum) {
    // NaN and infinities fail the finite test; -0.0 passes ">= 0" and gives 0.
    if (!std::isfinite(fraction) || !(fraction >= 0) || !(fraction <= 1) || maximum == 0) return std::nullopt;
    // fraction is in [0, 1], so the rounded product lies in [0, maximum] and fits.
    const double rounded = std::min(std::round(fraction * maximum), static_cast<double>(maximum));
    return static_cast<uint16_t>(rounded);
}

}  // namespace lumenta
