#pragma once

#include <exception>
#include <optional>
#include <string>

namespace lumenta {

// An exception raised inside a platform class (a name and, usually, a reason).
// Callers catch it at the boundary and turn it into their own message.
class PlatformException : public std::exception {
public:
    PlatformException(std::string name, std::optional<std::string> reason)
        : name_(std::move(name)), reason_(std::move(reason)), text_(reason_ ? *reason_ : name_) {}

    const std::string& name() const noexcept { return name_; }
    const std::optional<std::string>& reason() const noexcept { return reason_; }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string name_;
    std::optional<std::string> reason_;
    std::string text_;
};

}  // namespace lumenta
