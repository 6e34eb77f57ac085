/*
 * Tests the DDC codec: the exact bytes of Get and Set VCP request messages, the XOR checksum, how
 * DDC::parseGetVCPReply decodes an 11-byte Get VCP reply or throws a DDCError for the first defect
 * it finds, and how DDC::clamped turns a fraction into a VCP value. Three helpers serve every
 * reply test. resealed rewrites the last byte so an edited reply passes the checksum again,
 * parseExact copies the reply into a heap buffer of exactly its size, and parseError turns a
 * thrown DDCError into a value. A randomized test then shows that any length and content either
 * decodes or throws a DDCError.
 */
#include "DisplayCore/Codecs/DDC.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace lumenta {
namespace {

using Bytes = std::vector<uint8_t>;

// Luminance 50 of 100, as a monitor answers a Get VCP Feature request.
const Bytes kLuminanceReply = {0x6E, 0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32, 0xF2};

// Sets the last byte so the whole reply XORs to the reply seed.
Bytes resealed(Bytes reply) {
    // The old last byte is cleared first because DDC::checksum folds in every byte, and a zero
    // byte leaves the XOR of the other ten unchanged. The new byte is then the seed XOR those ten,
    // so all eleven bytes XOR to the seed, which DDCChecksum checks for kLuminanceReply.
    reply.back() = 0;
    reply.back() = DDC::checksum(reply, DDC::replyChecksumSeed, 0);
    return reply;
}

// Parses from a buffer of exactly the reply's size, so the sanitizer sees any
// read past its end.
DDCReading parseExact(const Bytes& reply, uint8_t vcp) {
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[reply.size()]);
    std::copy(reply.begin(), reply.end(), buffer.get());
    return DDC::parseGetVCPReply(std::span<const uint8_t>(buffer.get(), reply.size()), vcp);
}

// Returns the DDCError a parse throws, or nullopt if the reply decodes; any other exception leaves
// the helper and fails the calling test.
std::optional<DDCError> parseError(const Bytes& reply, uint8_t vcp) {
    try {
        parseExact(reply, vcp);
    } catch (const DDCError& error) {
        return error;
    }
    return std::nullopt;
}

// ---- requests ----

TEST(DDCRequest, GetAndSetMessagesAreExactBytes) {
    // Each case pairs a built message with the bytes it must equal. The final byte is the
    // checksum, and a Set carries its 16-bit value high byte first, so 0x1234 gives 0x12 then
    // 0x34.
    struct Case {
        std::string name;
        Bytes message;
        Bytes expected;
    };
    // The last case spells its checksum as the XOR of 0x6E, 0x51 and the five bytes before it, the
    // same rule DDCChecksum shows for the Get message 0x82, 0x01, 0x10.
    const Case cases[] = {
        {"get luminance", DDC::getVCPMessage(DDC::VCP::luminance, DDC::dataAddress), {0x82, 0x01, 0x10, 0xAC}},
        {"set luminance 50", DDC::setVCPMessage(DDC::VCP::luminance, 50, DDC::dataAddress),
         {0x84, 0x03, 0x10, 0x00, 0x32, 0x9A}},
        {"set input 15, alternate address", DDC::setVCPMessage(DDC::VCP::input, 15, DDC::alternateDataAddress),
         {0x84, 0x03, 0x60, 0x00, 0x0F, 0xD6}},
        {"set high and low bytes", DDC::setVCPMessage(DDC::VCP::volume, 0x1234, DDC::dataAddress),
         {0x84, 0x03, 0x62, 0x12, 0x34, 0x6E ^ 0x51 ^ 0x84 ^ 0x03 ^ 0x62 ^ 0x12 ^ 0x34}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.message, c.expected) << c.name;
    }
}

TEST(DDCChecksum, XorsSeedAddressAndBytes) {
    // With no bytes the result is seed XOR address: 0x6E ^ 0x51 = 0x3F. A whole valid reply XORed
    // with zero seed and zero address yields the reply seed, which is what resealed relies on.
    EXPECT_EQ(DDC::checksum(Bytes{}, 0x6E, 0x51), 0x3F);
    EXPECT_EQ(DDC::checksum(Bytes{0x82, 0x01, 0x10}, 0x6E, 0x51), 0xAC);
    EXPECT_EQ(DDC::checksum(kLuminanceReply, 0, 0), DDC::replyChecksumSeed);
}

// ---- reply ----

TEST(DDCReply, DecodesAValidReply) {
    // kLuminanceReply holds the maximum in bytes 6 and 7 (0x00, 0x64 = 100) and the current value
    // in bytes 8 and 9 (0x00, 0x32 = 50), each high byte first.
    EXPECT_EQ(parseExact(kLuminanceReply, 0x10), (DDCReading{.current = 50, .maximum = 100}));

    // Bytes 0 and 5 are not examined; a zero maximum and a current value above
    // it pass as they stand.
    Bytes odd = kLuminanceReply;
    // Any edit breaks the checksum, so the reply is resealed before parsing, and only the field
    // rules are exercised.
    odd[0] = 0x00;
    odd[5] = 0x01;
    odd[6] = 0x00;
    odd[7] = 0x00;
    odd[8] = 0xFF;
    odd[9] = 0xFE;
    EXPECT_EQ(parseExact(resealed(odd), 0x10), (DDCReading{.current = 0xFFFE, .maximum = 0}));
}

TEST(DDCReply, EachDefectGivesItsErrorAndText) {
    // Each defect starts from the valid reply. All but badSum and badSumAndHeader are resealed in
    // the table, so only the intended check can fail.
    Bytes wrongHeader = kLuminanceReply;
    wrongHeader[1] = 0x87;
    Bytes wrongOpcode = kLuminanceReply;
    wrongOpcode[2] = 0x03;
    Bytes unsupported = kLuminanceReply;
    unsupported[3] = 0x01;
    unsupported[4] = 0x99;  // the requested code is reported, not this one
    Bytes resultTwo = kLuminanceReply;
    resultTwo[3] = 0x02;
    Bytes badSum = kLuminanceReply;
    badSum[10] ^= 0x01;
    Bytes badSumAndHeader = wrongHeader;  // not resealed

    struct Case {
        std::string name;
        Bytes reply;
        uint8_t vcp;
        DDCError error;
        std::string text;
    };
    // The cases fix the order of checks. Length comes first (0, 10 or 12 bytes), and eleven zero
    // bytes are an empty reply. The checksum comes next and wins even over a wrong header. Then
    // come byte 1 other than 0x88 or byte 2 other than 0x02, and a result byte 3 of 1
    // (unsupported, reporting the requested code) or 2 (malformed). Last, byte 4 is compared with
    // the requested code, and the text names the received code first.
    const Case cases[] = {
        {"10 bytes", Bytes(10, 0x00), 0x10, DDCError::invalidLength(10), "DDC reply had 10 bytes; expected 11."},
        {"12 bytes", Bytes(12, 0x50), 0x10, DDCError::invalidLength(12), "DDC reply had 12 bytes; expected 11."},
        {"no bytes", Bytes{}, 0x10, DDCError::invalidLength(0), "DDC reply had 0 bytes; expected 11."},
        {"eleven zeros", Bytes(11, 0x00), 0x10, DDCError::emptyReply(), "The monitor returned an empty DDC reply."},
        {"wrong checksum", badSum, 0x10, DDCError::checksumMismatch(), "DDC reply checksum did not match."},
        {"wrong checksum and header", badSumAndHeader, 0x10, DDCError::checksumMismatch(),
         "DDC reply checksum did not match."},
        {"length byte not 0x88", resealed(wrongHeader), 0x10, DDCError::malformed(), "Malformed DDC reply received."},
        {"opcode not 0x02", resealed(wrongOpcode), 0x10, DDCError::malformed(), "Malformed DDC reply received."},
        {"result 1", resealed(unsupported), 0x0A, DDCError::unsupportedVCP(0x0A),
         "The monitor does not support VCP code 0x0A."},
        {"result 2", resealed(resultTwo), 0x10, DDCError::malformed(), "Malformed DDC reply received."},
        {"other code", kLuminanceReply, 0x12, DDCError::vcpMismatch(0x12, 0x10),
         "DDC reply was for VCP 0x10, expected 0x12."},
        {"upper-case hex", kLuminanceReply, 0xAB, DDCError::vcpMismatch(0xAB, 0x10),
         "DDC reply was for VCP 0x10, expected 0xAB."},
    };
    // errorDescription and what must give the same text.
    for (const Case& c : cases) {
        const std::optional<DDCError> error = parseError(c.reply, c.vcp);
        ASSERT_TRUE(error.has_value()) << c.name;
        EXPECT_EQ(*error, c.error) << c.name;
        EXPECT_EQ(error->errorDescription(), c.text) << c.name;
        EXPECT_STREQ(error->what(), c.text.c_str()) << c.name;
    }
}

TEST(DDCErrors, ComparesCaseAndPayload) {
    // vcpMismatch takes the expected code first and the received one second, so swapping them
    // gives an unequal error.
    EXPECT_EQ(DDCError::invalidLength(3), DDCError::invalidLength(3));
    EXPECT_FALSE(DDCError::invalidLength(3) == DDCError::invalidLength(4));
    EXPECT_FALSE(DDCError::vcpMismatch(0x10, 0x12) == DDCError::vcpMismatch(0x12, 0x10));
    EXPECT_FALSE(DDCError::unsupportedVCP(0x10) == DDCError::unsupportedVCP(0x12));
    EXPECT_FALSE(DDCError::emptyReply() == DDCError::malformed());
    EXPECT_EQ(DDCError::vcpMismatch(0x12, 0x10).expected(), 0x12);
    EXPECT_EQ(DDCError::vcpMismatch(0x12, 0x10).received(), 0x10);
}

// Monitor replies come from outside: no length and no content may do anything
// but decode or throw a DDCError.
TEST(DDCReply, AnyInputDecodesOrThrowsADDCError) {
    // A fixed seed makes every run draw the same inputs, so a failure reproduces.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    const auto randomBytes = [&](size_t count) {
        Bytes bytes(count);
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(byte(random));
        return bytes;
    };

    // Lengths 0 to 64 with 50 rounds each make 3,250 replies, each checked against a random
    // requested code.
    for (size_t length = 0; length <= 64; ++length) {
        for (int round = 0; round < 50; ++round) {
            Bytes reply = randomBytes(length);
            const uint8_t vcp = static_cast<uint8_t>(byte(random));
            // Even rounds at length 11 get a valid header and checksum. round % 6 == 0 forces
            // result 0, and other rounds take 0, 1 or 2 from reply[3] % 3. round % 4 == 0 also
            // matches byte 4 to the request, so rounds such as 0 and 12 must reach a successful
            // decode.
            if (length == 11 && round % 2 == 0) {
                // Half with a good checksum and header so the later checks run too.
                reply[1] = 0x88;
                reply[2] = 0x02;
                reply[3] = static_cast<uint8_t>(round % 6 == 0 ? 0 : reply[3] % 3);
                if (round % 4 == 0) reply[4] = vcp;
                reply = resealed(reply);
            }
            // A decode is allowed only at length 11 with byte 4 equal to the request, and its
            // maximum and current come from bytes 6–7 and 8–9 high byte first. Any exception other
            // than DDCError escapes and fails the test.
            try {
                const DDCReading reading = parseExact(reply, vcp);
                ASSERT_EQ(length, 11u);
                EXPECT_EQ(reply[4], vcp);
                EXPECT_EQ(reading.maximum, reply[6] * 256 + reply[7]);
                EXPECT_EQ(reading.current, reply[8] * 256 + reply[9]);
            } catch (const DDCError& error) {
                // At any other length the only accepted error is invalidLength carrying that
                // length; at length 11 any DDCError is accepted.
                if (length != 11) {
                    EXPECT_EQ(error, DDCError::invalidLength(static_cast<int64_t>(length)));
                }
            }
        }
    }
}

// ---- fraction to VCP value ----

TEST(DDCClamped, MapsAFractionOntoTheRange) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double fraction;
        uint16_t maximum;
        std::optional<uint16_t> value;
    };
    // The value is fraction × maximum rounded half away from zero: 0.005 × 100 = 0.5 gives 1, and
    // 0.5 × 3 = 1.5 gives 2. NaN, either infinity, anything outside 0 to 1 (even 1.0000001) and a
    // maximum of 0 give nullopt, while -0.0 is accepted as 0.
    const Case cases[] = {
        {.fraction = 0.005, .maximum = 100, .value = 1},  // half rounds up
        {.fraction = 0.004, .maximum = 100, .value = 0},
        {.fraction = 0.5, .maximum = 3, .value = 2},  // 1.5 away from zero
        {.fraction = 1, .maximum = 65535, .value = 65535},
        {.fraction = 0, .maximum = 65535, .value = 0},
        {.fraction = -0.0, .maximum = 100, .value = 0},
        {.fraction = 0.3, .maximum = 100, .value = 30},
        {.fraction = kNaN, .maximum = 100, .value = std::nullopt},
        {.fraction = kInf, .maximum = 100, .value = std::nullopt},
        {.fraction = -kInf, .maximum = 100, .value = std::nullopt},
        {.fraction = -0.001, .maximum = 100, .value = std::nullopt},
        {.fraction = 1.0000001, .maximum = 100, .value = std::nullopt},
        {.fraction = 0.5, .maximum = 0, .value = std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DDC::clamped(c.fraction, c.maximum), c.value) << c.fraction << " of " << c.maximum;
    }
}

}  // namespace
}  // namespace lumenta
