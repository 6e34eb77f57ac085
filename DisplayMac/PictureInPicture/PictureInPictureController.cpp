/*
 * Shows one display in a floating window, live and scaled down. start stops any running preview,
 * asks the capture service for shareable content, then builds a hidden window, a PreviewOutput and
 * a stream filtered to that display, starts the capture and shows the window once capture is under
 * way. Replies from the capture service may arrive on any thread, so they return through
 * mainPoster, which drops a task once the destructor has reset alive_. Every start and stop moves
 * generation_ on through supersede, and each deferred step carries its own generation and does
 * nothing when that no longer matches. pendingStart_ holds the single completion still waiting,
 * and finish delivers it at most once, through the main queue.
 */
#include "DisplayMac/PictureInPicture/PictureInPictureController.h"

#include "DisplayCore/Model/DisplayError.h"
#include "Platform/PlatformFactory.h"

#include <unistd.h>

#include <algorithm>
#include <variant>

namespace lumenta {

namespace {

// Frames are at most this wide.
constexpr double kMaxCaptureWidth = 1280;
// A side of the output, as a whole number of pixels: at least 2; the upper bound
// only keeps the conversion defined.
constexpr int64_t kMaxOutputSide = INT32_MAX;

// `!(value >= 2)` is also true for NaN, so NaN, negatives and values below 2 all give 2; values at
// or above INT32_MAX clamp; anything else truncates, so 719.9 gives 719.
int64_t outputSide(double value) {
    if (!(value >= 2)) return 2;
    if (value >= static_cast<double>(kMaxOutputSide)) return kMaxOutputSide;
    return static_cast<int64_t>(value);
}

StreamConfiguration streamConfiguration(const ShareableDisplay& display) {
    double scale = 1;
    // The scale is 1280 / width, capped at 1, so only wider displays shrink and both sides shrink
    // alike: 2560×1440 gives 0.5 and 1280×720, and a 1024-wide display stays 1:1. A zero width
    // keeps scale 1, and outputSide then lifts both sides to at least 2.
    if (display.width > 0) scale = std::min(kMaxCaptureWidth / static_cast<double>(display.width), 1.0);
    return StreamConfiguration{.width = outputSide(static_cast<double>(display.width) * scale),
                               .height = outputSide(static_cast<double>(display.height) * scale),
                               .minimumFrameInterval = CaptureTime{.value = 1, .timescale = 30},
                               .queueDepth = 3,
                               .showsCursor = true,
                               .capturesAudio = false};
}

PictureInPictureWindowOptions windowOptions(const std::string& name, const ShareableDisplay& display) {
    // The window opens at 640×400, but its aspect comes from the display's full size rather than
    // the scaled capture size.
    return PictureInPictureWindowOptions{
        .contentRect = DesktopRect{.x = 0, .y = 0, .width = 640, .height = 400},
        .styleMask = WindowStyle::titled | WindowStyle::closable | WindowStyle::miniaturizable | WindowStyle::resizable,
        .buffered = true,
        .deferred = false,
        .title = name + " \u2014 Picture in Picture",
        .level = WindowLevel::floating,
        .releasedWhenClosed = false,
        .aspectWidth = display.width,
        .aspectHeight = display.height,
        .collectionBehavior = WindowCollectionBehavior::canJoinAllSpaces | WindowCollectionBehavior::fullScreenAuxiliary,
        .centred = true};
}

std::shared_ptr<ScreenCapture> platformScreenCapture() {
    // Without a platform (no macOS, or a simulated Mac that cannot start) every start fails instead.
    try {
        // A null capture here leaves capture_ null, which start checks before any capture call.
        return sharedPlatform().screenCapture;
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool isCompleteFrame(const SampleBuffer& buffer) {
    // Only the status entry of the first attachment dictionary is read. A missing or empty list, a
    // missing key or a value that is not an int64 all count as incomplete, so render drops that
    // buffer.
    if (!buffer.attachments || buffer.attachments->empty()) return false;
    const SampleAttachments& first = buffer.attachments->front();
    const auto found = first.find(kFrameStatusAttachment);
    if (found == first.end()) return false;
    const auto* status = std::get_if<int64_t>(&found->second);
    return status && *status == static_cast<int64_t>(FrameStatus::complete);
}

}  // namespace

// Receives the stream's frames and its stop notification, and feeds the frames
// to the window's video layer while its preview is the current one.
class PictureInPictureController::PreviewOutput {
public:
    // The output shares ownership of the window it draws into. The stream callbacks hold the
    // output only weakly, so it lives only while output_ or a pending stop step holds it.
    PreviewOutput(std::shared_ptr<PictureInPictureWindow> layer, uint64_t generation)
        : layer_(std::move(layer)), generation_(generation) {}

    uint64_t generation() const { return generation_; }
    bool isActive() const { return active_; }
    // Its preview was stopped: later frames are dropped.
    void deactivate() { active_ = false; }

    // Main thread.
    void render(const SampleBuffer& buffer, StreamOutputType type) {
        // Frames are dropped in this order: after deactivate, when they are not screen frames or
        // are invalid, and when they are incomplete. A failed renderer is flushed first so that
        // the frame can still be enqueued, and a layer that is not ready skips the frame instead
        // of queueing it.
        if (!active_) return;
        if (type != StreamOutputType::screen || !buffer.isValid) return;
        if (!isCompleteFrame(buffer)) return;
        if (layer_->rendererStatus() == VideoRendererStatus::failed) layer_->flushRenderer();
        if (layer_->isReadyForMoreMediaData()) layer_->enqueue(buffer);
    }

    // Any thread; onFailure is set before the stream exists and never changes.
    void streamDidStop(const ScreenCaptureError& error) const {
        if (onFailure) onFailure(error);
    }

    // contentArrived sets this to post streamFailed to the main queue, and it is the only path by
    // which a stream error reaches the controller.
    std::function<void(const ScreenCaptureError&)> onFailure;

private:
    std::shared_ptr<PictureInPictureWindow> layer_;
    uint64_t generation_;
    bool active_ = true;
};

PictureInPictureController::PictureInPictureController(std::shared_ptr<PictureInPictureWindowFactory> windows,
                                                       CaptureQueue mainQueue)
    : PictureInPictureController(platformScreenCapture(), std::move(windows), std::move(mainQueue)) {}

PictureInPictureController::PictureInPictureController(std::shared_ptr<ScreenCapture> capture,
                                                       std::shared_ptr<PictureInPictureWindowFactory> windows,
                                                       CaptureQueue mainQueue, std::optional<int32_t> processID)
    : capture_(std::move(capture)),
      windows_(std::move(windows)),
      mainQueue_(std::move(mainQueue)),
      processID_(processID.value_or(static_cast<int32_t>(::getpid()))),
      alive_(std::make_shared<PictureInPictureController*>(this)) {}

// alive_ goes first, so every task already posted through mainPoster or startCapture finds no
// controller and does nothing. The close handler is cleared before close so that closing posts
// nothing. A pending start's completion is dropped with pendingStart_ and never called.
PictureInPictureController::~PictureInPictureController() {
    alive_.reset();
    if (output_) output_->deactivate();
    if (window_) {
        window_->setCloseHandler({});
        window_->close();
    }
    if (stream_) stream_->stopCapture([](const std::optional<ScreenCaptureError>&) {});
}

PictureInPictureController::MainPoster PictureInPictureController::mainPoster() const {
    // The poster copies the queue and holds alive_ weakly, so it can be called after the
    // controller is gone. The lock happens when the task runs on the main queue, not when it is
    // posted.
    return [alive = std::weak_ptr<PictureInPictureController*>(alive_),
            queue = mainQueue_](std::function<void(PictureInPictureController&)> task) {
        queue([alive, task = std::move(task)] {
            if (auto controller = alive.lock()) task(**controller);
        });
    };
}

uint64_t PictureInPictureController::supersede() {
    // The abandoned start is failed before the counter moves. For example, with generation_ at 3,
    // finish(3, …) runs and then 4 is returned.
    if (pendingStart_) {
        finish(pendingStart_->generation,
               std::make_exception_ptr(DisplayError::unavailable("Picture in picture was stopped before it could start.")));
    }
    return ++generation_;
}

void PictureInPictureController::finish(uint64_t generation, std::exception_ptr error) {
    // A stale or repeated generation is ignored. The completion is moved out and pendingStart_
    // cleared before posting, so a second finish for the same generation finds nothing.
    if (!pendingStart_ || pendingStart_->generation != generation) return;
    StartCompletion completion = std::move(pendingStart_->completion);
    pendingStart_.reset();
    if (!completion) return;
    // Through the queue, so a completion that starts again never runs inside this call.
    mainQueue_([completion = std::move(completion), error] { completion(error); });
}

void PictureInPictureController::stop(std::function<void()> completion) {
    supersede();
    stopThen(std::move(completion));
}

void PictureInPictureController::stopThen(std::function<void()> next) {
    // The fields are cleared at once, so hasStream and hasWindow read false before the capture has
    // actually ended, and a start that follows stores its own fields without clashing.
    std::shared_ptr<ScreenCaptureStream> stream = std::move(stream_);
    stream_.reset();
    std::shared_ptr<PreviewOutput> output = output_;
    if (output) output->deactivate();
    if (window_) {
        window_->setCloseHandler({});
        window_->close();
        window_.reset();
    }
    // This step runs right away when there is no stream, and otherwise only after stopCapture
    // answers and only while the controller lives. If the controller is destroyed first, neither
    // onClose nor `next` runs.
    auto finishStop = [output, next = std::move(next)](PictureInPictureController& controller) {
        // A newer preview may have stored its own output meanwhile.
        if (controller.output_ == output) controller.output_.reset();
        if (controller.onClose) controller.onClose();
        if (next) next();
    };
    if (!stream) {
        finishStop(*this);
        return;
    }
    stream->stopCapture([toMain = mainPoster(), finishStop = std::move(finishStop)](
                            const std::optional<ScreenCaptureError>&) {
        // Ending the capture may fail (a stream that already stopped); the preview is stopped all the same.
        toMain(finishStop);
    });
}

void PictureInPictureController::start(uint32_t displayID, std::string name, StartCompletion completion) {
    // supersede runs before pendingStart_ is replaced, so the earlier start is failed with its own
    // completion and not with this one.
    const uint64_t generation = supersede();
    pendingStart_ = PendingStart{.generation = generation, .completion = std::move(completion)};
    stopThen([this, generation, displayID, name = std::move(name)] {
        // Another start or stop may have come in while the previous stream was stopping; this
        // start is then already finished and does nothing.
        if (generation != generation_) return;
        if (!capture_ || !windows_) {
            finish(generation, std::make_exception_ptr(
                                   DisplayError::unavailable("Screen capture is not available on this system.")));
            return;
        }
        // The content reply may come on any thread; it is carried back to the main queue together
        // with this start's generation, display and name.
        capture_->getShareableContent(
            false, true,
            [toMain = mainPoster(), generation, displayID, name](ShareableContent content,
                                                                 std::optional<ScreenCaptureError> error) {
                toMain([generation, displayID, name, content = std::move(content),
                        error = std::move(error)](PictureInPictureController& controller) {
                    controller.contentArrived(generation, displayID, name, content, error);
                });
            });
    });
}

void PictureInPictureController::contentArrived(uint64_t generation, uint32_t displayID, const std::string& name,
                                                const ShareableContent& content,
                                                const std::optional<ScreenCaptureError>& error) {
    // A late reply for a superseded start is dropped; its completion was already delivered by
    // supersede.
    if (generation != generation_) return;
    if (error) return finish(generation, std::make_exception_ptr(*error));

    const auto display = std::find_if(content.displays.begin(), content.displays.end(),
                                      [&](const ShareableDisplay& candidate) { return candidate.displayID == displayID; });
    if (display == content.displays.end()) {
        return finish(generation, std::make_exception_ptr(
                                      DisplayError::unavailable("This screen is no longer available for capture.")));
    }

    // This app's own windows, overlays included, never appear in the preview.
    ContentFilter filter{.display = display->displayID};
    for (const auto& application : content.applications) {
        // Every listed application whose process matches processID_ is excluded; when there is
        // none, nothing is left out.
        if (application.processID == processID_) filter.excludedApplications.push_back(application);
    }
    const StreamConfiguration configuration = streamConfiguration(*display);

    std::shared_ptr<PictureInPictureWindow> window;
    std::shared_ptr<ScreenCaptureStream> stream;
    // The window, output, stream and close handler are all built before any field is set, so a
    // throw anywhere leaves the controller holding nothing from this start.
    try {
        // The window holds the video layer, so it is made (hidden) before the output.
        window = windows_->makeWindow(windowOptions(name, *display));
        auto output = std::make_shared<PreviewOutput>(window, generation);
        output->onFailure = [toMain = mainPoster(),
                             weakOutput = std::weak_ptr<PreviewOutput>(output)](const ScreenCaptureError& failure) {
            toMain([weakOutput, failure](PictureInPictureController& controller) {
                if (auto failed = weakOutput.lock()) controller.streamFailed(failed, failure);
            });
        };
        const std::weak_ptr<PreviewOutput> weakOutput = output;
        // The stream's stop callback may run on any thread. It reaches the controller only through
        // streamDidStop → onFailure → mainPoster, and does nothing once the output is gone.
        stream = capture_->makeStream(filter, configuration, [weakOutput](const ScreenCaptureError& failure) {
            if (auto receiver = weakOutput.lock()) receiver->streamDidStop(failure);
        });
        stream->addStreamOutput(
            StreamOutputType::screen,
            [weakOutput](const SampleBuffer& buffer, StreamOutputType type) {
                if (auto receiver = weakOutput.lock()) receiver->render(buffer, type);
            },
            mainQueue_);

        window->setCloseHandler([toMain = mainPoster(), weakWindow = std::weak_ptr<PictureInPictureWindow>(window)] {
            toMain([weakWindow](PictureInPictureController& controller) {
                if (auto closed = weakWindow.lock()) controller.windowWillClose(closed);
            });
        });
        // The fields are stored before capture starts, so a stop or a new start during startup can
        // take this stream and window down.
        output_ = std::move(output);
        stream_ = stream;
        window_ = window;
    } catch (...) {
        // Nothing was stored: the hidden window goes, and the stream never started.
        if (window) window->close();
        return finish(generation, std::current_exception());
    }

    // Here alive_ is captured directly rather than through mainPoster, because a stream that
    // started after its controller was destroyed must still be stopped. For that reason the lambda
    // holds the stream strongly.
    stream->startCapture([alive = std::weak_ptr<PictureInPictureController*>(alive_), queue = mainQueue_, generation,
                          stream](std::optional<ScreenCaptureError> failure) {
        queue([alive, generation, stream, failure = std::move(failure)] {
            if (auto controller = alive.lock()) return (*controller)->captureStarted(generation, stream, failure);
            // Its controller is gone: a stream that started after all is stopped.
            if (!failure) stream->stopCapture([](const std::optional<ScreenCaptureError>&) {});
        });
    });
}

void PictureInPictureController::captureStarted(uint64_t generation, const std::shared_ptr<ScreenCaptureStream>& stream,
                                                const std::optional<ScreenCaptureError>& error) {
    // A start that has been superseded was already completed by supersede. Only its stray stream
    // needs stopping.
    if (generation != generation_) {
        // Superseded while starting: whoever superseded it took it down before it
        // ran, so a stream that started after all is stopped here.
        if (!error) stream->stopCapture([](const std::optional<ScreenCaptureError>&) {});
        return;
    }
    if (error) {
        // stopThen leaves generation_ unchanged, so unless a newer start or stop comes first,
        // finish still finds this pending start and reports the capture error after onClose has
        // run.
        stopThen([this, generation, failure = *error] { finish(generation, std::make_exception_ptr(failure)); });
        return;
    }
    // The window stays hidden until capture has actually started; it is shown only here.
    if (window_) window_->makeKeyAndOrderFront();
    finish(generation, nullptr);
}

void PictureInPictureController::streamFailed(const std::shared_ptr<PreviewOutput>& output,
                                              const ScreenCaptureError& error) {
    // A failure from a deactivated output or from an earlier generation's output is ignored, so an
    // old stream's error cannot stop the current preview.
    if (!output->isActive() || output->generation() != generation_) return;
    const std::string text = error.what();
    // The text is copied now because the error does not outlive this call. onError runs after the
    // stop has finished, after onClose.
    stop([this, text] {
        if (onError) onError(text);
    });
}

void PictureInPictureController::windowWillClose(const std::shared_ptr<PictureInPictureWindow>& window) {
    // A close from a window that has already been replaced is ignored, so it cannot stop a newer
    // preview.
    if (window != window_) return;
    stop();
}

}  // namespace lumenta
