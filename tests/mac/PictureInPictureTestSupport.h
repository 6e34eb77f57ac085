#pragma once

#include "Platform/PictureInPictureWindow.h"
#include "Platform/ScreenCapture.h"

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumenta::test {

// A queue whose tasks run only when the test says so, in the order posted.
// Tasks may be posted from any thread.
class ManualTaskQueue {
public:
    // Posts into this queue, which must outlive every holder of the poster.
    CaptureQueue poster();
    // Runs the oldest task; false when there is none.
    bool runNext();
    // Runs tasks, those posted meanwhile included, until none is left.
    void runAll();
    size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
};

// A picture-in-picture window that records what is done to it.
class RecordingPictureInPictureWindow : public PictureInPictureWindow {
public:
    // `journal` is told of each window event, so its order against the capture
    // calls can be checked.
    RecordingPictureInPictureWindow(PictureInPictureWindowOptions options, int number,
                                    std::function<void(const std::string&, int)> journal);

    void setCloseHandler(std::function<void()> handler) override { closeHandler_ = std::move(handler); }
    void makeKeyAndOrderFront() override;
    void close() override;
    VideoRendererStatus rendererStatus() override { return rendererStatus_; }
    void flushRenderer() override;
    bool isReadyForMoreMediaData() override { return readyForMoreMediaData; }
    void enqueue(const SampleBuffer& buffer) override;

    // The user clicks the close button.
    void userCloses() { close(); }
    void failRenderer() { rendererStatus_ = VideoRendererStatus::failed; }
    bool hasCloseHandler() const { return static_cast<bool>(closeHandler_); }

    const PictureInPictureWindowOptions options;
    const int number;
    int timesShown = 0;
    bool closed = false;
    int flushes = 0;
    bool readyForMoreMediaData = true;
    // The buffers the video layer received.
    std::vector<SampleBuffer> frames;

private:
    std::function<void()> closeHandler_;
    std::function<void(const std::string&, int)> journal_;
    VideoRendererStatus rendererStatus_ = VideoRendererStatus::unknown;
};

// Makes recording windows, numbered from 1, and keeps them all.
class RecordingPictureInPictureWindows : public PictureInPictureWindowFactory {
public:
    // Window events go to `journal` as (event, window number).
    explicit RecordingPictureInPictureWindows(std::function<void(const std::string&, int)> journal = {})
        : journal_(std::move(journal)) {}

    std::shared_ptr<PictureInPictureWindow> makeWindow(const PictureInPictureWindowOptions& options) override;

    std::vector<std::shared_ptr<RecordingPictureInPictureWindow>> windows;

private:
    std::function<void(const std::string&, int)> journal_;
};

// The outcome of an asynchronous start, once its completion has run.
struct StartOutcome {
    bool completed = false;
    std::exception_ptr error;
    // The error's text; empty on success.
    std::string text() const;
    bool succeeded() const { return completed && !error; }
};

}  // namespace lumenta::test
