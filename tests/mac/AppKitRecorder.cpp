/*
 * Test doubles for the app's AppKit services. Each overlay window writes every call into a shared
 * RecordedWindow kept in the creator's list, so tests can read a window's history after its owner
 * drops it. Screens come from the simulated Mac's displays, filtered and extended by the test.
 * Termination observers are keyed by rising tokens and called on post.
 */
#include "tests/mac/AppKitRecorder.h"

namespace lumenta::test {

namespace {

class RecordingWindow : public OverlayWindow {
public:
    explicit RecordingWindow(std::shared_ptr<RecordedWindow> record) : record_(std::move(record)) {}
    // Destruction marks the record destroyed and off screen, whether or not close was called
    // first.
    ~RecordingWindow() override {
        record_->destroyed = true;
        record_->visible = false;
    }

    void setFrame(DesktopRect frame) override { record_->frame = frame; }
    void setAlphaValue(double alpha) override { record_->alpha = alpha; }
    void setSharingType(WindowSharingType type) override { record_->sharingType = type; }
    // Ordering front reopens a closed window, and each call is counted.
    void orderFrontRegardless() override {
        ++record_->timesOrderedFront;
        record_->visible = true;
        record_->closed = false;
    }
    void close() override {
        record_->closed = true;
        record_->visible = false;
    }

private:
    std::shared_ptr<RecordedWindow> record_;
};

}  // namespace

std::unique_ptr<OverlayWindow> RecordingOverlayWindows::createOverlayWindow(DesktopRect frame, int32_t level) {
    // A refused creation returns null and records nothing in created.
    if (refuseToCreate) return nullptr;
    auto record = std::make_shared<RecordedWindow>();
    record->createdFrame = frame;
    record->frame = frame;
    record->level = level;
    created.push_back(record);
    return std::make_unique<RecordingWindow>(record);
}

std::vector<std::shared_ptr<RecordedWindow>> RecordingOverlayWindows::visible() const {
    std::vector<std::shared_ptr<RecordedWindow>> shown;
    for (const auto& window : created) {
        if (window->visible) shown.push_back(window);
    }
    return shown;
}

std::vector<ScreenInfo> RecordingScreens::screens() {
    std::vector<ScreenInfo> list;
    for (const auto& display : mac_->view().displays) {
        // Skips inactive displays, mirrors and hidden ones.
        if (!display.active || display.mirrorOf != kNullDisplay || hidden.contains(display.id)) continue;
        ScreenInfo screen{.frame = display.bounds};
        if (!withoutNumber.contains(display.id)) screen.screenNumber = display.id;
        list.push_back(screen);
    }
    // Extra screens follow the simulated ones.
    list.insert(list.end(), extra.begin(), extra.end());
    return list;
}

AppTerminationNotice::Token RecordingTermination::addWillTerminateObserver(std::function<void()> handler) {
    const Token token = next_++;
    handlers_[token] = std::move(handler);
    return token;
}

void RecordingTermination::removeObserver(Token token) { handlers_.erase(token); }

void RecordingTermination::post() {
    // Calls a copy, so a handler may remove observers during post.
    auto handlers = handlers_;
    for (auto& [token, handler] : handlers) handler();
}

AppKitRecorder::AppKitRecorder(std::shared_ptr<SimulatedMac> mac)
    : screens(std::make_shared<RecordingScreens>(std::move(mac))) {}

AppKitServices AppKitRecorder::services() const {
    return AppKitServices{.screens = screens, .overlayWindows = overlays, .termination = termination,
                          .mainThread = scheduler};
}

}  // namespace lumenta::test
