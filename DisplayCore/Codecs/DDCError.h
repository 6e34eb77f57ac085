#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace lumenta {

// A Get VCP Feature reply that could not be used. what() is the sentence
// shown to the user.
class DDCError : public std::exception {
public:
    enum class Kind { invalidLength, unsupportedVCP, vcpMismatch, emptyReply, checksumMismatch, malformed };

    // The reply did not have exactly 11 bytes; carries its byte count.
    static DDCError invalidLength(int64_t count);
    // The monitor says it does not support the requested code.
    static DDCError unsupportedVCP(uint8_t vcp);
    // The reply is for another code than the one asked for.
    static DDCError vcpMismatch(uint8_t expected, uint8_t received);
    static DDCError emptyReply();
    static DDCError checksumMismatch();
    static DDCError malformed();

    Kind kind() const noexcept { return kind_; }
    // Payloads; 0 where the case carries none.
    int64_t length() const noexcept { return length_; }
    uint8_t vcp() const noexcept { return vcp_; }
    uint8_t expected() const noexcept { return expected_; }
    uint8_t received() const noexcept { return received_; }

    const std::string& errorDescription() const noexcept { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

    // Same case and same payloads.
    friend bool operator==(const DDCError& a, const DDCError& b) noexcept {
        return a.kind_ == b.kind_ && a.length_ == b.length_ && a.vcp_ == b.vcp_ && a.expected_ == b.expected_ &&
               a.received_ == b.received_;
    }

private:
    explicit DDCError(Kind kind);

    Kind kind_;
    int64_t length_ = 0;
    uint8_t vcp_ = 0;
    uint8_t expected_ = 0;
    uint8_t received_ = 0;
    std::string description_;
};

}  // namespace lumenta
