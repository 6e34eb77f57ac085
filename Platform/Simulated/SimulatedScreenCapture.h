#pragma once

#include "Platform/ScreenCapture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace lumenta {

class SimulatedMac;

// Screen capture of the simulated Mac. The shareable displays are the active
// displays that mirror no other, at their size in points; the shareable
// applications are this process (as "Lumenta") and two others. Frames are
// synthetic: a solid colour made of the display's number, with the frame counter
// in the blue channel (frameColour), at the stream's configured size, captioned
// kFrameCaption so nobody takes them for a picture of a real screen.
//
// Completions and stop notifications go through the queue of the options, so a
// test decides when they arrive; frames go to the queue each output was added
// with. Calls are journalled as "SCShareableContent.getShareableContent",
// "SCStream.init", "SCStream.addStreamOutput", "SCStream.startCapture" and
// "SCStream.stopCapture", and faults of those names apply (a status becomes an
// error with that code; `refuse` a refused permission; an exception an internal
// error with its reason).
class SimulatedScreenCapture : public ScreenCapture, public std::enable_shared_from_this<SimulatedScreenCapture> {
public:
    struct Options {
        // Where completions and stop notifications are delivered; empty: on the
        // simulation's own capture thread, started on first use.
        CaptureQueue queue;
        // Only with the own thread: frames are produced in real time at the rate of
        // the running streams. Otherwise frames come from produceFrames().
        bool liveFrames = false;
        // The process shown as this app; the calling process when absent.
        std::optional<int32_t> processID;
    };

    static std::shared_ptr<SimulatedScreenCapture> make(std::shared_ptr<SimulatedMac> mac, Options options);
    ~SimulatedScreenCapture() override;
    SimulatedScreenCapture(const SimulatedScreenCapture&) = delete;
    SimulatedScreenCapture& operator=(const SimulatedScreenCapture&) = delete;

    void getShareableContent(bool excludingDesktopWindows, bool onScreenWindowsOnly,
                             ShareableContentCompletion completion) override;
    std::shared_ptr<ScreenCaptureStream> makeStream(ContentFilter filter, StreamConfiguration configuration,
                                                    StreamStopHandler didStopWithError) override;

    // --- for tests ---

    // Screen recording refused: the content query and every start fail with
    // userDeclined.
    void setPermitted(bool permitted);
    // Held starts keep their completion (and the stream keeps starting) until
    // releaseStart.
    void holdStarts(bool hold);
    // Delivers a held start; false when the stream has none held.
    bool releaseStart(uint64_t stream);
    // Held stops end the capture at once but keep their completion until
    // releaseStop.
    void holdStops(bool hold);
    bool releaseStop(uint64_t stream);

    enum class StreamState { created, starting, running, stopped };
    struct StreamRecord {
        // Streams are numbered from 1 in the order they are made.
        uint64_t number = 0;
        ContentFilter filter;
        StreamConfiguration configuration;
        StreamState state = StreamState::created;
        std::vector<StreamOutputType> outputs;
        // Its owner let the stream object go (a running stream keeps running).
        bool released = false;
        int64_t framesProduced = 0;
    };
    std::vector<StreamRecord> streams() const;
    std::optional<StreamRecord> stream(uint64_t number) const;
    // Numbers of the running streams.
    std::vector<uint64_t> runningStreams() const;

    // The next frame of a stream (its counter advances) with that status.
    SampleBuffer makeFrame(uint64_t stream, FrameStatus status);
    // One frame to every running stream. A stream whose display is no longer
    // shareable stops with noCaptureSource instead.
    void produceFrames(FrameStatus status = FrameStatus::complete);
    // Hands a buffer to every output of a running stream, reporting it as `type`
    // whatever the output was added for; false when the stream is not running.
    bool deliver(uint64_t stream, SampleBuffer buffer, StreamOutputType type);
    // The running stream stops by itself and tells its delegate; false when it is
    // not running.
    bool stopWithError(uint64_t stream, ScreenCaptureError error);

    static uint32_t frameColour(DisplayID display, int64_t frameNumber);
    static constexpr std::string_view kFrameCaption = "Simulated picture: no screen is captured here";
    // The text of an error code of the service.
    static std::string describe(int64_t code);

    // The stream objects handed out call these.
    void addOutput(uint64_t stream, StreamOutputType type, SampleHandler handler, CaptureQueue queue);
    void start(uint64_t stream, ScreenCaptureCompletion completion);
    void stop(uint64_t stream, ScreenCaptureCompletion completion);
    void release(uint64_t stream);

private:
    SimulatedScreenCapture(std::shared_ptr<SimulatedMac> mac, Options options);

    class Worker;
    struct Output {
        StreamOutputType type = StreamOutputType::screen;
        SampleHandler handler;
        CaptureQueue queue;
    };
    struct Stream {
        StreamRecord record;
        StreamStopHandler delegate;
        std::vector<Output> outputs;
        ScreenCaptureCompletion heldStart;
        ScreenCaptureCompletion heldStop;
    };

    std::vector<ShareableApplication> applications() const;
    std::vector<ShareableDisplay> shareableDisplays() const;
    bool isShareable(DisplayID display) const;
    std::optional<ScreenCaptureError> faultFor(std::string_view call, std::optional<DisplayID> display);
    // The task that marks a starting stream running and then completes its start.
    std::function<void()> startDelivery(uint64_t stream, ScreenCaptureCompletion completion);
    // Hands a buffer to the stream's outputs (of `type` only, unless `anyOutput`).
    bool deliverTo(uint64_t stream, const SampleBuffer& buffer, StreamOutputType type, bool anyOutput);
    // Runs a task through the options' queue, or the own thread.
    void post(std::function<void()> task);
    // Frames in real time while live frames are on and a stream runs. Called with
    // the lock held.
    void updateTickingLocked();

    std::shared_ptr<SimulatedMac> mac_;
    CaptureQueue queue_;
    bool liveFrames_ = false;
    int32_t processID_ = 0;

    mutable std::mutex mutex_;
    bool permitted_ = true;
    bool holdStarts_ = false;
    bool holdStops_ = false;
    uint64_t nextStream_ = 1;
    std::map<uint64_t, Stream> streams_;
    std::shared_ptr<Worker> worker_;
};

}  // namespace lumenta
