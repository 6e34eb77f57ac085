#pragma once

#include "Platform/AppKitServices.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "tests/mac/ManualScheduler.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace lumenta::test {

// What happened to one overlay window.
struct RecordedWindow {
    DesktopRect createdFrame;
    int32_t level = 0;
    DesktopRect frame;
    double alpha = 1;
    std::optional<WindowSharingType> sharingType;
    int timesOrderedFront = 0;
    bool visible = false;
    bool closed = false;
    bool destroyed = false;
};

class RecordingOverlayWindows : public OverlayWindows {
public:
    int32_t shieldingWindowLevel() override { return shieldingLevel; }
    std::unique_ptr<OverlayWindow> createOverlayWindow(DesktopRect frame, int32_t level) override;

    // What the system's shielding level reads as (the value of a real Mac by default).
    int32_t shieldingLevel = 2147483628;
    // Window creation fails (yields no window).
    bool refuseToCreate = false;
    // Every window made, in order.
    std::vector<std::shared_ptr<RecordedWindow>> created;
    // The windows on screen now.
    std::vector<std::shared_ptr<RecordedWindow>> visible() const;
};

// The screens of the simulated Mac's active displays that mirror nothing, each with
// its display number and bounds; tests can hide one or give one no number.
class RecordingScreens : public ScreenList {
public:
    explicit RecordingScreens(std::shared_ptr<SimulatedMac> mac) : mac_(std::move(mac)) {}
    std::vector<ScreenInfo> screens() override;

    std::set<DisplayID> hidden;
    std::set<DisplayID> withoutNumber;
    // Screens listed as well, e.g. for a display the Mac would not list.
    std::vector<ScreenInfo> extra;

private:
    std::shared_ptr<SimulatedMac> mac_;
};

class RecordingTermination : public AppTerminationNotice {
public:
    Token addWillTerminateObserver(std::function<void()> handler) override;
    void removeObserver(Token token) override;

    // The app is about to terminate.
    void post();
    size_t observers() const { return handlers_.size(); }

private:
    std::map<Token, std::function<void()>> handlers_;
    Token next_ = 1;
};

// The app's windowing side for tests.
struct AppKitRecorder {
    explicit AppKitRecorder(std::shared_ptr<SimulatedMac> mac);

    AppKitServices services() const;

    std::shared_ptr<RecordingScreens> screens;
    std::shared_ptr<RecordingOverlayWindows> overlays = std::make_shared<RecordingOverlayWindows>();
    std::shared_ptr<RecordingTermination> termination = std::make_shared<RecordingTermination>();
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
};

}  // namespace lumenta::test
