#pragma once

#include "DisplayMac/MonitorControls/DDCChannel.h"
#include "DisplayMac/MonitorControls/DDCToolRunner.h"
#include "DisplayMac/MonitorControls/HardwareControl.h"
#include "DisplayMac/MonitorControls/HardwareValue.h"
#include "DisplayMac/MonitorControls/NativeDDCProviding.h"
#include "DisplayMac/MonitorControls/SerialExecutor.h"
#include "Platform/PlatformServices.h"

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumenta {

// Monitor settings over DDC/CI: through the native channel when one serves the
// display, else through the external tool. Display IDs are those of the display
// model. Every operation runs on the controller's own serial executor, one after
// another in the order they were asked for; its future carries the outcome or a
// DisplayError (a tool that cannot be started or a temporary folder that cannot
// be made fails with the file system's error).
class HardwareController {
public:
    // Where the external tool is looked for, in order.
    static const std::vector<std::filesystem::path>& defaultToolPaths();
    // The first candidate that is an executable regular file.
    static std::optional<std::filesystem::path> installedExecutable(
        const std::vector<std::filesystem::path>& candidates = defaultToolPaths());

    // A controller over the native channels of the platform and the installed
    // tool; nothing when neither is there.
    static std::shared_ptr<HardwareController> makeDefault(
        const PlatformServices& platform,
        const std::vector<std::filesystem::path>& candidates = defaultToolPaths());
    // The same on the process's platform (without one, only the tool counts).
    static std::shared_ptr<HardwareController> makeDefault();

    // Only the tool at the path (or nothing at all).
    explicit HardwareController(std::optional<std::filesystem::path> executable);
    HardwareController(std::optional<std::filesystem::path> executable, std::shared_ptr<NativeDDCProviding> native,
                       DDCToolRunner runner = DDCToolRunner());
    virtual ~HardwareController() = default;
    HardwareController(const HardwareController&) = delete;
    HardwareController& operator=(const HardwareController&) = delete;

    const std::optional<std::filesystem::path>& executable() const { return executable_; }
    // A native provider is there (whether it serves a given display is another matter).
    virtual bool usesNativeDDC() const { return native_ != nullptr; }

    virtual std::future<HardwareValue> read(HardwareControl control, std::string displayID);
    // Writes fraction × the monitor's maximum; gives the value read back afterwards.
    virtual std::future<HardwareValue> write(HardwareControl control, double fraction, std::string displayID);
    virtual std::future<void> setMute(bool muted, std::string displayID);
    virtual std::future<void> setInput(int64_t source, bool alternate, std::string displayID);
    // New time limits for the tool, from the next operation queued after this call on.
    void setToolLimits(DDCToolRunner::Limits limits);

private:
    HardwareValue readNow(HardwareControl control, const std::string& displayID);
    HardwareValue writeNow(HardwareControl control, double fraction, const std::string& displayID);
    void setMuteNow(bool muted, const std::string& displayID);
    void setInputNow(int64_t source, bool alternate, const std::string& displayID);

    std::shared_ptr<DDCChannel> channelFor(const std::string& displayID);
    // Runs a native step; a transport failure forgets the channel and becomes a backend error.
    template <class Step>
    auto native(const std::string& displayID, Step&& step) -> decltype(step());
    static HardwareValue nativeRead(DDCChannel& channel, HardwareControl control);
    int64_t numeric(const std::vector<std::string>& arguments) const;
    std::string run(const std::vector<std::string>& arguments) const;

    std::optional<std::filesystem::path> executable_;
    std::shared_ptr<NativeDDCProviding> native_;
    DDCToolRunner runner_;
    // Last, so that queued operations finish while the rest still stands.
    SerialExecutor executor_;
};

}  // namespace lumenta
