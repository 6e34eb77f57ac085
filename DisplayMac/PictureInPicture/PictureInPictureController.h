#pragma once

#include "Platform/PictureInPictureWindow.h"
#include "Platform/ScreenCapture.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lumenta {

// A live, scaled-down copy of one display in a small floating window. One
// preview at a time: starting one first stops the one that runs.
//
// Everything runs on the main thread: start, stop and the callbacks are called
// there, and every completion of the capture service is handed back to it
// through the main queue. Each start carries a generation; a later start or stop
// supersedes it, and whatever arrives late for a superseded start (its content,
// its stream, a frame, an error, a window closing) acts on nothing current: a
// stream that starts too late is stopped again.
class PictureInPictureController {
public:
    // On success the error is null.
    using StartCompletion = std::function<void(std::exception_ptr error)>;

    // Over the screen capture of the process's platform (sharedPlatform()); where
    // there is none, every start fails.
    PictureInPictureController(std::shared_ptr<PictureInPictureWindowFactory> windows, CaptureQueue mainQueue);
    // `processID` is this app's process, whose windows the preview leaves out; the
    // calling process when absent.
    PictureInPictureController(std::shared_ptr<ScreenCapture> capture,
                               std::shared_ptr<PictureInPictureWindowFactory> windows, CaptureQueue mainQueue,
                               std::optional<int32_t> processID = std::nullopt);
    // Closes the window and stops the capture; calls no callback.
    ~PictureInPictureController();
    PictureInPictureController(const PictureInPictureController&) = delete;
    PictureInPictureController& operator=(const PictureInPictureController&) = delete;

    // Replaces any preview by one of the display (its system ID), titled with
    // `name`. Completes on the main queue with the capture service's error, a
    // DisplayError when the display cannot be captured, or a DisplayError when a
    // later start or stop superseded this one before it was shown.
    void start(uint32_t displayID, std::string name, StartCompletion completion);
    // Closes the preview, if any, abandons a start under way, then calls onClose
    // and `completion`. Never fails.
    void stop(std::function<void()> completion = {});

    // Called with the error's text when a running preview's stream stops with an
    // error (after the preview has been stopped).
    std::function<void(const std::string& text)> onError;
    // Called at the end of every stop, the one that begins each start included.
    std::function<void()> onClose;

    // What the controller holds now.
    bool hasStream() const { return stream_ != nullptr; }
    bool hasOutput() const { return output_ != nullptr; }
    bool hasWindow() const { return window_ != nullptr; }

private:
    class PreviewOutput;
    struct PendingStart {
        uint64_t generation = 0;
        StartCompletion completion;
    };

    // Begins a new generation: a start under way is told it was superseded.
    uint64_t supersede();
    // Completes the start of that generation, if it is still waiting.
    void finish(uint64_t generation, std::exception_ptr error);
    // The stop steps; `next` runs after onClose. Does not change the generation.
    void stopThen(std::function<void()> next);
    // Hands a task to the main queue; the task runs only while this controller
    // lives. The poster itself may outlive the controller and be called from any
    // thread.
    using MainPoster = std::function<void(std::function<void(PictureInPictureController&)>)>;
    MainPoster mainPoster() const;

    void contentArrived(uint64_t generation, uint32_t displayID, const std::string& name,
                        const ShareableContent& content, const std::optional<ScreenCaptureError>& error);
    void captureStarted(uint64_t generation, const std::shared_ptr<ScreenCaptureStream>& stream,
                        const std::optional<ScreenCaptureError>& error);
    void streamFailed(const std::shared_ptr<PreviewOutput>& output, const ScreenCaptureError& error);
    void windowWillClose(const std::shared_ptr<PictureInPictureWindow>& window);

    std::shared_ptr<ScreenCapture> capture_;
    std::shared_ptr<PictureInPictureWindowFactory> windows_;
    CaptureQueue mainQueue_;
    int32_t processID_ = 0;

    std::shared_ptr<ScreenCaptureStream> stream_;
    std::shared_ptr<PreviewOutput> output_;
    std::shared_ptr<PictureInPictureWindow> window_;

    uint64_t generation_ = 0;
    std::optional<PendingStart> pendingStart_;
    // Tasks on the main queue hold this weakly and run only while it lives.
    std::shared_ptr<PictureInPictureController*> alive_;
};

}  // namespace lumenta
