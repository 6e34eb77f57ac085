/*
 * Builds each DDCError case through a static factory that starts from the private one-argument
 * constructor, fills in only that case's payload fields and sets the sentence that what() and
 * errorDescription() return. Payload fields a case does not set keep their default 0, so equality
 * between two errors of the same kind comes down to the payloads that case carries.
 */
#include "DisplayCore/Codecs/DDCError.h"

namespace lumenta {

namespace {

// Two upper-case hexadecimal digits with the 0x prefix.
std::string hexByte(uint8_t value) {
    // Indexes the high and low nibble separately; for example 0x1A gives digits[1] and digits[10],
    // so the result is "0x1A".
    static constexpr char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[value >> 4] + digits[value & 0x0F];
}

}  // namespace

// Private, so the factories below are the only way to build an error; every member except kind_
// starts at its default.
DDCError::DDCError(Kind kind) : kind_(kind) {}

DDCError DDCError::invalidLength(int64_t count) {
    DDCError error(Kind::invalidLength);
    error.length_ = count;
    // The expected count is written as a literal and has to agree with DDC::replyLength.
    error.description_ = "DDC reply had " + std::to_string(count) + " bytes; expected 11.";
    return error;
}

DDCError DDCError::unsupportedVCP(uint8_t vcp) {
    DDCError error(Kind::unsupportedVCP);
    error.vcp_ = vcp;
    error.description_ = "The monitor does not support VCP code " + hexByte(vcp) + ".";
    return error;
}

DDCError DDCError::vcpMismatch(uint8_t expected, uint8_t received) {
    DDCError error(Kind::vcpMismatch);
    error.expected_ = expected;
    error.received_ = received;
    error.description_ = "DDC reply was for VCP " + hexByte(received) + ", expected " + hexByte(expected) + ".";
    return error;
}

DDCError DDCError::emptyReply() {
    DDCError error(Kind::emptyReply);
    error.description_ = "The monitor returned an empty DDC reply.";
    return error;
}

DDCError DDCError::checksumMismatch() {
    DDCError error(Kind::checksumMismatch);
    error.description_ = "DDC reply checksum did not match.";
    return error;
}

DDCError DDCError::malformed() {
    DDCError error(Kind::malformed);
    error.description_ = "Malformed DDC reply received.";
    return error;
}

}  // namespace lumenta
