#pragma once

#include <exception>
#include <string>

namespace lumenta {

// A failure of the virtual-display handle: domain "Lumenta.VirtualDisplay",
// code 1; what() is the message shown to the user.
class VirtualDisplayError : public std::exception {
public:
    explicit VirtualDisplayError(std::string message) : message_(std::move(message)) {}

    static constexpr const char* kDomain = "Lumenta.VirtualDisplay";
    static constexpr int kCode = 1;

    const std::string& localizedDescription() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

    friend bool operator==(const VirtualDisplayError& a, const VirtualDisplayError& b) noexcept {
        return a.message_ == b.message_;
    }

private:
    std::string message_;
};

}  // namespace lumenta
