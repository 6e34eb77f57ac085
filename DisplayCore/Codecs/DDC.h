#pragma once

#include "DisplayCore/Codecs/DDCError.h"
#include "DisplayCore/Codecs/DDCReading.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace lumenta {

// The byte layer of DDC/CI monitor control: protocol constants, the Get and
// Set VCP Feature requests, the Get VCP Feature reply, and the mapping of a
// slider fraction onto a monitor's value range. No I/O, no state.
struct DDC {
    DDC() = delete;

    // 7-bit I2C address of a monitor's DDC/CI function.
    static constexpr uint8_t chipAddress = 0x37;
    // Used instead of chipAddress behind an MCDP29xx framebuffer chip.
    static constexpr uint8_t mcdp29xxChipAddress = 0xB7;
    // The EDID memory; never written.
    static constexpr uint8_t edidChipAddress = 0x50;
    // The host's source address, sent beside every request.
    static constexpr uint8_t dataAddress = 0x51;
    // Only for an input-source write with the alternate codes.
    static constexpr uint8_t alternateDataAddress = 0x50;
    // The monitor's write address, seed of the request checksum.
    static constexpr uint8_t destinationAddress = 0x6E;
    // What the XOR of a whole valid reply equals.
    static constexpr uint8_t replyChecksumSeed = 0x50;
    // Bytes in a Get VCP Feature reply.
    static constexpr int64_t replyLength = 11;

    // VCP feature codes.
    struct VCP {
        VCP() = delete;
        static constexpr uint8_t luminance = 0x10;
        static constexpr uint8_t contrast = 0x12;
        static constexpr uint8_t red = 0x16;    // red video gain
        static constexpr uint8_t green = 0x18;  // green video gain
        static constexpr uint8_t blue = 0x1A;   // blue video gain
        static constexpr uint8_t input = 0x60;  // input source
        static constexpr uint8_t volume = 0x62;
        static constexpr uint8_t mute = 0x8D;   // 1 mutes, 2 unmutes
    };

    // seed XOR dataAddress XOR every byte.
    static uint8_t checksum(std::span<const uint8_t> bytes, uint8_t seed, uint8_t dataAddress);

    // Get VCP Feature request: 0x82 0x01 code checksum. The sub-address goes to
    // the transport beside these bytes but enters the checksum.
    static std::vector<uint8_t> getVCPMessage(uint8_t vcp, uint8_t dataAddress);

    // Set VCP Feature request: 0x84 0x03 code high low checksum.
    static std::vector<uint8_t> setVCPMessage(uint8_t vcp, uint16_t value, uint8_t dataAddress);

    // Checks and decodes a Get VCP Feature reply to the request for vcp.
    // Throws DDCError, and only DDCError, for any defect.
    static DDCReading parseGetVCPReply(std::span<const uint8_t> reply, uint8_t vcp);

    // fraction × maximum rounded half away from zero; none unless the fraction
    // is finite and in 0 … 1 and the maximum is above 0.
    static std::optional<uint16_t> clamped(double fraction, uint16_t maximum);

private:
    // The bytes followed by their checksum seeded with destinationAddress.
    static std::vector<uint8_t> signedMessage(std::vector<uint8_t> bytes, uint8_t dataAddress);
};

}  // namespace lumenta
