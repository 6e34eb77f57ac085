#include "LumentaApp/State/HardwareExtrasModel.h"

#include "DisplayCore/Support/ErrorText.h"

#include <QPointer>

#include <utility>

namespace lumenta {

namespace {

constexpr const char* kMuteSent = "Mute command sent.";
constexpr const char* kUnmuteSent = "Unmute command sent.";
constexpr const char* kInputSent = "Input command sent.";

}  // namespace

// Clears `busy` when it goes, unless the command was handed on to a worker
// (whose completion makes a guard of its own). Main thread only.
class HardwareExtrasModel::BusyReset {
public:
    explicit BusyReset(HardwareExtrasModel& model) : model_(&model) {}
    ~BusyReset() {
        if (model_) model_->setBusy(false);
    }
    BusyReset(const BusyReset&) = delete;
    BusyReset& operator=(const BusyReset&) = delete;
    void handedOn() { model_ = nullptr; }

private:
    QPointer<HardwareExtrasModel> model_;
};

HardwareExtrasModel::HardwareExtrasModel(MainQueue& queue, std::unique_ptr<AppleBrightnessController> native,
                                         QObject* parent)
    : QObject(parent),
      native_(native ? std::move(native) : std::make_unique<AppleBrightnessController>()),
      relay_(queue, this) {}

HardwareExtrasModel::~HardwareExtrasModel() = default;

void HardwareExtrasModel::setBacklight(std::optional<double> value) {
    if (backlight_ == value) return;
    backlight_ = value;
    emit backlightChanged();
}

void HardwareExtrasModel::answerWrite(std::optional<double> value) {
    // The level after a write answers it even when unchanged (a panel that kept
    // its level, a refused write): the slider that asked goes back to it.
    if (backlight_ == value) {
        emit backlightChanged();
        return;
    }
    setBacklight(value);
}

void HardwareExtrasModel::setBusy(bool value) {
    if (busy_ == value) return;
    busy_ = value;
    emit busyChanged();
}

void HardwareExtrasModel::setStatus(std::optional<std::string> value) {
    if (status_ == value) return;
    status_ = std::move(value);
    emit statusChanged();
}

void HardwareExtrasModel::setFailed(bool value) {
    if (failed_ == value) return;
    failed_ = value;
    emit failedChanged();
}

void HardwareExtrasModel::switchDisplay(uint32_t displayID) {
    ++generation_;
    setBacklight(std::nullopt);
    setStatus(std::nullopt);
    setFailed(false);
    probeBacklight(displayID);
}

void HardwareExtrasModel::probeBacklight(uint32_t displayID) {
    std::optional<double> level;
    if (native_->isAvailable()) {
        try {
            level = native_->read(displayID);
        } catch (const std::exception&) {
            // A display without a readable backlight simply shows none.
        }
    }
    setBacklight(level);
}

void HardwareExtrasModel::writeBacklight(double level, uint32_t displayID) {
    if (busy_) return;
    try {
        const double readBack = native_->write(level, displayID);
        answerWrite(readBack);
        setStatus(std::nullopt);
        setFailed(false);
    } catch (const std::exception& error) {
        std::optional<double> current;
        try {
            current = native_->read(displayID);
        } catch (const std::exception&) {
        }
        answerWrite(current);
        setStatus(userMessage(error));
        setFailed(true);
    }
}

void HardwareExtrasModel::command(const std::shared_ptr<HardwareController>& controller, std::string successText,
                                  Operation operation) {
    if (busy_ || !controller) return;
    setBusy(true);
    BusyReset reset(*this);
    const uint64_t started = generation_;

    std::future<void> outcome;
    try {
        outcome = operation(*controller);
    } catch (...) {
        // An operation that fails before it is queued is an outcome like any other.
        std::promise<void> failed;
        failed.set_exception(std::current_exception());
        outcome = failed.get_future();
    }
    relay_.whenReady<void>(std::move(outcome), [this, started, successText](std::future<void> ready) {
        finishCommand(started, successText, std::move(ready));
    });
    reset.handedOn();
}

void HardwareExtrasModel::finishCommand(uint64_t startedGeneration, const std::string& successText,
                                        std::future<void> outcome) {
    BusyReset reset(*this);
    if (startedGeneration != generation_) return;
    std::optional<std::string> failure;
    try {
        outcome.get();
    } catch (...) {
        failure = userMessage(std::current_exception());
    }
    setStatus(failure.value_or(successText));
    setFailed(failure.has_value());
}

void HardwareExtrasModel::mute(bool muted, const std::shared_ptr<HardwareController>& helper, std::string displayID) {
    command(helper, muted ? kMuteSent : kUnmuteSent,
            [muted, displayID = std::move(displayID)](HardwareController& controller) {
                return controller.setMute(muted, displayID);
            });
}

void HardwareExtrasModel::switchInput(int64_t source, bool alternate, const std::shared_ptr<HardwareController>& helper,
                                      std::string displayID) {
    command(helper, kInputSent, [source, alternate, displayID = std::move(displayID)](HardwareController& controller) {
        return controller.setInput(source, alternate, displayID);
    });
}

}  // namespace lumenta
