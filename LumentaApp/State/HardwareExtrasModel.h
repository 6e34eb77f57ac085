#pragma once

#include "DisplayMac/MonitorControls/AppleBrightnessController.h"
#include "DisplayMac/MonitorControls/HardwareController.h"
#include "LumentaApp/State/MainQueue.h"
#include "LumentaApp/State/WorkerRelay.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

namespace lumenta {

// The state behind one view's extra hardware controls: the built-in panel's
// backlight and the fire-and-forget monitor commands (mute, unmute, input).
// Lives on the main thread; each view that shows these controls owns one.
//
// A command runs on the hardware controller's executor and its outcome comes
// back through the main queue. When the view switches to another display the
// generation moves on, and an outcome of a command started before is dropped;
// `busy` is cleared on every way out of a command all the same.
//
// Each value is published only when it changes; the one exception is a
// backlight write, whose level read back is always published.
class HardwareExtrasModel : public QObject {
    Q_OBJECT

public:
    // The operation a command runs with the app's controller.
    using Operation = std::function<std::future<void>(HardwareController&)>;

    // `native` is the backlight access; the process's platform when absent.
    explicit HardwareExtrasModel(MainQueue& queue, std::unique_ptr<AppleBrightnessController> native = nullptr,
                                 QObject* parent = nullptr);
    ~HardwareExtrasModel() override;

    // The built-in panel's backlight, 0 … 1; nothing without a native backlight.
    const std::optional<double>& backlight() const { return backlight_; }
    // A monitor command is under way.
    bool busy() const { return busy_; }
    // The last outcome to show: a success text or an error's sentence.
    const std::optional<std::string>& status() const { return status_; }
    // `status` reports a failure.
    bool failed() const { return failed_; }
    // How often the owning view switched to another display.
    uint64_t generation() const { return generation_; }

    // The owning view shows another display: outcomes of commands under way are
    // dropped, the shown values are cleared and the new display's backlight is read.
    void switchDisplay(uint32_t displayID);

    // Reads the backlight of the display (its system number).
    void probeBacklight(uint32_t displayID);
    // Sets the backlight; ignored while a command is under way.
    void writeBacklight(double level, uint32_t displayID);

    // Runs a monitor command unless one is under way or there is no controller
    // (demo mode); on success `status` becomes `successText`.
    void command(const std::shared_ptr<HardwareController>& controller, std::string successText, Operation operation);
    // "Mute command sent." / "Unmute command sent."
    void mute(bool muted, const std::shared_ptr<HardwareController>& helper, std::string displayID);
    // "Input command sent."
    void switchInput(int64_t source, bool alternate, const std::shared_ptr<HardwareController>& helper,
                     std::string displayID);

signals:
    void backlightChanged();
    void busyChanged();
    void statusChanged();
    void failedChanged();

private:
    class BusyReset;

    void setBacklight(std::optional<double> value);
    // Publishes the level read after a backlight write, changed or not.
    void answerWrite(std::optional<double> value);
    void setBusy(bool value);
    void setStatus(std::optional<std::string> value);
    void setFailed(bool value);
    // Publishes a command's outcome unless the generation moved on since it started.
    void finishCommand(uint64_t startedGeneration, const std::string& successText, std::future<void> outcome);

    std::unique_ptr<AppleBrightnessController> native_;
    std::optional<double> backlight_;
    bool busy_ = false;
    std::optional<std::string> status_;
    bool failed_ = false;
    uint64_t generation_ = 0;
    // Last: cut first, so no worker posts to a model that is going.
    WorkerRelay relay_;
};

}  // namespace lumenta
