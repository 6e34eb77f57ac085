#pragma once

#include <exception>
#include <string>

namespace lumenta {

// The one error of the model, the engine and the backends. what() is the
// user-facing sentence, shown as it stands.
class DisplayError : public std::exception {
public:
    enum class Kind { unavailable, invalid, backend, pendingChange };

    static DisplayError unavailable(std::string message) { return {Kind::unavailable, std::move(message)}; }
    static DisplayError invalid(std::string message) { return {Kind::invalid, std::move(message)}; }
    static DisplayError backend(std::string message) { return {Kind::backend, std::move(message)}; }
    static DisplayError pendingChange() { return {Kind::pendingChange, {}}; }

    Kind kind() const noexcept { return kind_; }
    // The carried message, or the fixed sentence of pendingChange.
    const std::string& errorDescription() const noexcept { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

    friend bool operator==(const DisplayError& a, const DisplayError& b) noexcept {
        return a.kind_ == b.kind_ && a.description_ == b.description_;
    }

private:
    DisplayError(Kind kind, std::string message);

    Kind kind_;
    std::string description_;
};

}  // namespace lumenta
