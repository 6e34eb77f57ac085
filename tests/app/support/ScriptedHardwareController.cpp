#include "tests/app/support/ScriptedHardwareController.h"

#include "DisplayCore/Model/DisplayError.h"

namespace lumenta::test {

std::future<HardwareValue> ScriptedHardwareController::read(HardwareControl control, std::string displayID) {
    std::promise<HardwareValue> promise;
    std::future<HardwareValue> future = promise.get_future();
    {
        std::lock_guard lock(mutex_);
        calls_.push_back("read(" + std::string(rawValue(control)) + ", " + displayID + ")");
        if (holdingReads_) {
            reads_.emplace_back(control, std::move(promise));
            return future;
        }
    }
    answer(control, promise);
    return future;
}

void ScriptedHardwareController::answer(HardwareControl control, std::promise<HardwareValue>& promise) const {
    const auto found = readings.find(control);
    if (found != readings.end()) {
        promise.set_value(found->second);
    } else {
        promise.set_exception(std::make_exception_ptr(DisplayError::backend(readFailure)));
    }
}

void ScriptedHardwareController::holdReads() {
    std::lock_guard lock(mutex_);
    holdingReads_ = true;
}

void ScriptedHardwareController::releaseReads() {
    std::deque<std::pair<HardwareControl, std::promise<HardwareValue>>> waiting;
    {
        std::lock_guard lock(mutex_);
        holdingReads_ = false;
        waiting.swap(reads_);
    }
    for (auto& [control, promise] : waiting) answer(control, promise);
}

int ScriptedHardwareController::waitingReads() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(reads_.size());
}

std::future<HardwareValue> ScriptedHardwareController::write(HardwareControl control, double fraction,
                                                             std::string displayID) {
    std::lock_guard lock(mutex_);
    calls_.push_back("write(" + std::string(rawValue(control)) + ", " + std::to_string(fraction) + ", " + displayID +
                     ")");
    return writes_.emplace_back().get_future();
}

void ScriptedHardwareController::finishWrite(HardwareValue readBack) {
    std::promise<HardwareValue> next;
    {
        std::lock_guard lock(mutex_);
        if (writes_.empty()) return;
        next = std::move(writes_.front());
        writes_.pop_front();
    }
    next.set_value(readBack);
}

void ScriptedHardwareController::failWrite(std::exception_ptr error) {
    std::promise<HardwareValue> next;
    {
        std::lock_guard lock(mutex_);
        if (writes_.empty()) return;
        next = std::move(writes_.front());
        writes_.pop_front();
    }
    next.set_exception(error);
}

int ScriptedHardwareController::waitingWrites() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(writes_.size());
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
