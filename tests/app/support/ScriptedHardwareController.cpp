#include "tests/app/support/ScriptedHardwareController.h"

#include "DisplayCore/Model/DisplayError.h"

namespace lumenta::test {

std::future<HardwareValue> ScriptedHardwareController::read(HardwareControl control, std::string displayID) {
    std::promise<HardwareValue> answer;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back("read(" + std::string(rawValue(control)) + ", " + displayID + ")");
    }
    const auto found = readings.find(control);
    if (found != readings.end()) {
        answer.set_value(found->second);
    } else {
        answer.set_exception(std::make_exception_ptr(DisplayError::backend(readFailure)));
    }
    return answer.get_future();
}

std::future<void> ScriptedHardwareController::setMute(bool muted, std::string displayID) {
    std::lock_guard lock(mutex_);
    calls_.push_back("setMute(" + std::to_string(muted) + ", " + displayID + ")");
    return commands_.emplace_back().get_future();
}

std::future<void> ScriptedHardwareController::setInput(int64_t source, bool alternate, std::string displayID) {
    std::lock_guard lock(mutex_);
    calls_.push_back("setInput(" + std::to_string(source) + ", " + std::to_string(alternate) + ", " + displayID + ")");
    return commands_.emplace_back().get_future();
}

void ScriptedHardwareController::finishNext(std::exception_ptr error) {
    std::promise<void> next;
    {
        std::lock_guard lock(mutex_);
        if (commands_.empty()) return;
        next = std::move(commands_.front());
        commands_.pop_front();
    }
    if (error) {
        next.set_exception(error);
    } else {
        next.set_value();
    }
}

int ScriptedHardwareController::waiting() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(commands_.size());
}

std::vector<std::string> ScriptedHardwareController::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

}  // namespace lumenta::test
