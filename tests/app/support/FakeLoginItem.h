#pragma once

#include "LumentaApp/State/LoginItem.h"

#include <optional>
#include <string>
#include <vector>

namespace lumenta::test {

// A login item that answers as the test scripts it and records each request.
class FakeLoginItem final : public LoginItem {
public:
    enum class Answer { register_, requireApproval, fail };

    bool isEnabled() const override { return enabled; }
    // Registering sets `enabled` as answered; requireApproval leaves it false;
    // fail throws `failureText` and changes nothing.
    Result setEnabled(bool enable) override;

    bool enabled = false;
    Answer answer = Answer::register_;
    std::string failureText = "The login item could not be changed.";
    // Each request, in order.
    std::vector<bool> requests;
};

}  // namespace lumenta::test
