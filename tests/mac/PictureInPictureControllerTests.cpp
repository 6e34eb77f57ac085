/*
 * Tests PictureInPictureController, which shows a floating window fed with frames captured from
 * one display. A start closes any previous preview and looks up the shareable content. It then
 * makes a hidden window, creates a stream of the display that excludes this process, adds a screen
 * output and starts capture, and only then shows the window. PictureInPictureRig wires a simulated
 * capture service, recording windows and a manual task queue together. As a result, capture
 * completions, frames and main-queue work run only when a test drains the queue, and held starts
 * or stops let tests overlap starts deliberately. The simulator journal records each platform and
 * window call in order. The tests cover stop, window close, stream errors, display removal,
 * superseded starts and controller destruction, and check that nothing is left running.
 */
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayMac/PictureInPicture/PictureInPictureController.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "Platform/Simulated/SimulatedScreenCapture.h"
#include "tests/mac/PictureInPictureTestSupport.h"
#include "tests/mac/SimulatedMachine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumenta {
namespace {

using test::ManualTaskQueue;
using test::RecordingPictureInPictureWindow;
using test::RecordingPictureInPictureWindows;
using test::SimulatedMachine;
using test::StartOutcome;
using test::testMachine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using StreamState = SimulatedScreenCapture::StreamState;

// The process id handed to both the capture service and the controller. The stream filter is
// expected to exclude exactly this application.
constexpr int32_t kThisProcess = 4242;
// The error text for a display that is unknown or gone when a start looks for it.
const std::string kNoLongerAvailable = "This screen is no longer available for capture.";
// The error text with which a start completes when a later start or a stop overtakes it.
const std::string kSuperseded = "Picture in picture was stopped before it could start.";

// A controller over a simulated Mac whose capture completions, frames and main
// queue all run when the test says, with recording windows and a log of its callbacks.
class PictureInPictureRig {
public:
    // Capture completions and the controller's own posted work share one queue, so draining it
    // runs both in the order they were posted.
    explicit PictureInPictureRig(const std::string& fixture = "three-displays-instant.json")
        : machine(testMachine(fixture)),
          capture(SimulatedScreenCapture::make(machine.mac, {.queue = queue.poster(), .processID = kThisProcess})),
          windows(std::make_shared<RecordingPictureInPictureWindows>(
              [mac = machine.mac](const std::string& event, int number) {
                  // Window events go into the same journal as the capture calls, so tests can
                  // check their order against each other, for example "Window.close(#1)" before
                  // "SCStream.stopCapture(#1)".
                  mac->record("Window." + event, {"#" + std::to_string(number)});
              })),
          controller(std::make_unique<PictureInPictureController>(capture, windows, queue.poster(), kThisProcess)) {
        // Callbacks are logged in arrival order so tests can assert how many closes and errors
        // happened and in what sequence.
        controller->onClose = [this] { events.push_back("onClose"); };
        controller->onError = [this](const std::string& text) { events.push_back("onError: " + text); };
    }

    // Starts a preview; its outcome fills in once the queue has run.
    std::shared_ptr<StartOutcome> begin(DisplayID display, const std::string& name = "Monitor") {
        // The outcome is shared with the completion, so it fills in later, when the queue runs,
        // after begin has already returned.
        auto outcome = std::make_shared<StartOutcome>();
        controller->start(display, name, [outcome](std::exception_ptr error) {
            // A completion that fires twice would mean a start reported both a supersession and a
            // result.
            EXPECT_FALSE(outcome->completed) << "a start completed twice";
            outcome->completed = true;
            outcome->error = error;
        });
        return outcome;
    }

    StartOutcome startAndRun(DisplayID display, const std::string& name = "Monitor") {
        auto outcome = begin(display, name);
        // Draining the queue runs every posted step of the start, so a start that is not held must
        // have completed by the time runAll returns.
        queue.runAll();
        EXPECT_TRUE(outcome->completed);
        return *outcome;
    }

    // Windows are numbered from 1 in creation order, matching the "#n" in journal entries.
    RecordingPictureInPictureWindow& window(size_t number) { return *windows->windows.at(number - 1); }

    // An empty prefix returns the whole journal.
    std::vector<std::string> journal(const std::string& prefix) const {
        std::vector<std::string> entries;
        for (const auto& entry : machine.mac->journal()) {
            if (entry.starts_with(prefix)) entries.push_back(entry);
        }
        return entries;
    }

    // Idle means the controller holds no stream, output or window, the service runs no stream, and
    // every window ever made is closed.
    void expectIdle() const {
        EXPECT_FALSE(controller->hasStream());
        EXPECT_FALSE(controller->hasOutput());
        EXPECT_FALSE(controller->hasWindow());
        EXPECT_THAT(capture->runningStreams(), IsEmpty());
        for (const auto& made : windows->windows) EXPECT_TRUE(made->closed) << "window #" << made->number;
    }

    SimulatedMachine machine;
    ManualTaskQueue queue;
    std::shared_ptr<SimulatedScreenCapture> capture;
    std::shared_ptr<RecordingPictureInPictureWindows> windows;
    std::unique_ptr<PictureInPictureController> controller;
    std::vector<std::string> events;
};

// Tests use the rig's members directly; a subclass passes a different fixture through the
// constructor.
class PictureInPictureTest : public ::testing::Test, public PictureInPictureRig {
protected:
    explicit PictureInPictureTest(const std::string& fixture = "three-displays-instant.json")
        : PictureInPictureRig(fixture) {}
};

TEST_F(PictureInPictureTest, StartShowsAFloatingWindowFedWithTheDisplaysFramesAndStopEndsIt) {
    // The name with curly quotes checks that the title keeps it unchanged.
    const StartOutcome outcome = startAndRun(2, "Studio “Left”");
    ASSERT_TRUE(outcome.succeeded()) << outcome.text();
    // A successful start still reports one onClose, because a start first ends whatever preview
    // was there, even when there was none.
    EXPECT_THAT(events, ElementsAre("onClose"));
    EXPECT_TRUE(controller->hasStream() && controller->hasOutput() && controller->hasWindow());

    ASSERT_EQ(windows->windows.size(), 1u);
    // The window opens at 640 by 400 and centred, but its aspect is locked to the display's full
    // size of 1920 by 1080, not to the capture size.
    EXPECT_EQ(window(1).options,
              (PictureInPictureWindowOptions{.contentRect = {.x = 0, .y = 0, .width = 640, .height = 400},
                                             .styleMask = 15,
                                             .buffered = true,
                                             .deferred = false,
                                             .title = "Studio “Left” — Picture in Picture",
                                             .level = 3,
                                             .releasedWhenClosed = false,
                                             .aspectWidth = 1920,
                                             .aspectHeight = 1080,
                                             .collectionBehavior = 257,
                                             .centred = true}));
    EXPECT_EQ(window(1).timesShown, 1);
    EXPECT_TRUE(window(1).hasCloseHandler());

    const auto stream = capture->stream(1).value();
    EXPECT_EQ(stream.state, StreamState::running);
    EXPECT_EQ(stream.filter.display, 2u);
    ASSERT_EQ(stream.filter.excludedApplications.size(), 1u);
    EXPECT_EQ(stream.filter.excludedApplications[0].processID, kThisProcess);
    EXPECT_THAT(stream.filter.exceptingWindows, IsEmpty());
    // The 1920 by 1080 display is captured at 1280 by 720 with a minimum frame interval of 1/30
    // second and a queue depth of 3.
    EXPECT_EQ(stream.configuration, (StreamConfiguration{.width = 1280, .height = 720,
                                                         .minimumFrameInterval = {.value = 1, .timescale = 30},
                                                         .queueDepth = 3, .showsCursor = true, .capturesAudio = false}));
    EXPECT_THAT(stream.outputs, ElementsAre(StreamOutputType::screen));

    capture->produceFrames();
    capture->produceFrames();
    queue.runAll();
    ASSERT_EQ(window(1).frames.size(), 2u);
    // The second frame of display 2 must carry that display's second colour, proving frames arrive
    // in order from the right display.
    EXPECT_EQ(window(1).frames[1].image->pixels.front(), SimulatedScreenCapture::frameColour(2, 2));
    EXPECT_EQ(window(1).frames[0].image->width, 1280);

    bool stopped = false;
    controller->stop([&] { stopped = true; });
    queue.runAll();
    EXPECT_TRUE(stopped);
    // Stop reports a second onClose, and its completion ran once the queue drained.
    EXPECT_THAT(events, ElementsAre("onClose", "onClose"));
    expectIdle();
    EXPECT_EQ(capture->stream(1)->state, StreamState::stopped);
    // The window is made and shown between these capture calls, which the prefix "S" filters out.
    EXPECT_THAT(journal("S"), ElementsAre("SCShareableContent.getShareableContent(false, true)",
                                          "SCStream.init(#1, 2, 1280, 720)", "SCStream.addStreamOutput(#1, screen)",
                                          "SCStream.startCapture(#1)", "SCStream.stopCapture(#1)"));
}

// Stop with no preview makes no platform call and creates no window, yet still tells the caller
// the preview is closed.
TEST_F(PictureInPictureTest, StopWithNothingRunningOnlyCallsOnClose) {
    controller->stop();
    EXPECT_THAT(events, ElementsAre("onClose"));
    EXPECT_THAT(machine.mac->journal(), IsEmpty());
    EXPECT_THAT(windows->windows, IsEmpty());
}

class PictureInPictureSizes : public PictureInPictureTest {
protected:
    PictureInPictureSizes() : PictureInPictureTest("capture-display-sizes.json") {}
};

// Capture width is capped at 1280 with the display's aspect kept, so 2560 by 1440 and 3840 by 2160
// both give 1280 by 720. Displays narrower than 1280, such as 1024 by 768 or the portrait 1080 by
// 1920, are captured at their own size, and a 1 by 1 display is raised to 2 by 2. The window
// aspect always stays the display's full size.
TEST_F(PictureInPictureSizes, FramesAreAtMost1280WideAndAtLeastTwoPixelsEachWay) {
    struct Case {
        DisplayID display;
        int64_t width;
        int64_t height;
        int64_t displayWidth;
        int64_t displayHeight;
    };
    const Case cases[] = {
        {.display = 1, .width = 1280, .height = 720, .displayWidth = 2560, .displayHeight = 1440},
        {.display = 2, .width = 1024, .height = 768, .displayWidth = 1024, .displayHeight = 768},
        {.display = 3, .width = 1280, .height = 720, .displayWidth = 3840, .displayHeight = 2160},
        {.display = 4, .width = 2, .height = 2, .displayWidth = 1, .displayHeight = 1},
        {.display = 5, .width = 1080, .height = 1920, .displayWidth = 1080, .displayHeight = 1920},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("display " + std::to_string(c.display));
        ASSERT_TRUE(startAndRun(c.display).succeeded());
        // Each start in the loop ends the previous one, so the only running stream is the current
        // one.
        const auto stream = capture->stream(capture->runningStreams().at(0)).value();
        EXPECT_EQ(stream.configuration.width, c.width);
        EXPECT_EQ(stream.configuration.height, c.height);
        EXPECT_EQ(windows->windows.back()->options.aspectWidth, c.displayWidth);
        EXPECT_EQ(windows->windows.back()->options.aspectHeight, c.displayHeight);
    }
}

TEST_F(PictureInPictureTest, OnlyCompleteValidScreenFramesReachTheLayer) {
    ASSERT_TRUE(startAndRun(2).succeeded());
    // The buffer's attachments are replaced by a single dictionary, with the frame status only
    // when one is given.
    auto withStatus = [](SampleBuffer buffer, std::optional<AttachmentValue> status) {
        buffer.attachments = std::vector<SampleAttachments>{SampleAttachments{}};
        if (status) buffer.attachments->front()[std::string(kFrameStatusAttachment)] = *status;
        return buffer;
    };
    struct Case {
        std::string what;
        std::function<SampleBuffer(SampleBuffer)> change;
        StreamOutputType type = StreamOutputType::screen;
        bool shown = false;
    };
    // Only a complete status given as an integer in the first attachment dictionary passes. Frames
    // marked idle, blank or started are dropped. The same status is also dropped when given as
    // text or a fraction, when it is missing, or when it appears only in a later dictionary.
    // Invalid buffers and audio output are dropped as well.
    const Case cases[] = {
        {.what = "complete", .change = [](SampleBuffer b) { return b; }, .shown = true},
        {.what = "idle", .change = [&](SampleBuffer b) { return withStatus(b, int64_t{1}); }},
        {.what = "blank", .change = [&](SampleBuffer b) { return withStatus(b, int64_t{2}); }},
        {.what = "started", .change = [&](SampleBuffer b) { return withStatus(b, int64_t{4}); }},
        {.what = "status as text", .change = [&](SampleBuffer b) { return withStatus(b, std::string("0")); }},
        {.what = "status as fraction", .change = [&](SampleBuffer b) { return withStatus(b, 0.0); }},
        {.what = "no status", .change = [&](SampleBuffer b) { return withStatus(b, std::nullopt); }},
        {.what = "no attachments",
         .change = [](SampleBuffer b) {
             b.attachments.reset();
             return b;
         }},
        {.what = "empty attachments",
         .change = [](SampleBuffer b) {
             b.attachments.emplace();
             return b;
         }},
        {.what = "status only in the second dictionary",
         .change = [&](SampleBuffer b) {
             auto changed = withStatus(b, std::nullopt);
             changed.attachments->push_back(b.attachments->front());
             return changed;
         }},
        {.what = "invalid",
         .change = [](SampleBuffer b) {
             b.isValid = false;
             return b;
         }},
        {.what = "audio", .change = [](SampleBuffer b) { return b; }, .type = StreamOutputType::audio},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = window(1).frames.size();
        // Every case starts from a frame marked complete, so any difference in whether it is shown
        // comes from the change alone.
        ASSERT_TRUE(capture->deliver(1, c.change(capture->makeFrame(1, FrameStatus::complete)), c.type));
        queue.runAll();
        EXPECT_EQ(window(1).frames.size(), before + (c.shown ? 1 : 0));
    }
}

// After a renderer failure, the next frame first flushes the layer and is then still enqueued.
// When the layer is not ready for more data, the frame is dropped without a flush.
TEST_F(PictureInPictureTest, FailedRendererIsFlushedAndABusyOneDropsTheFrame) {
    ASSERT_TRUE(startAndRun(2).succeeded());
    window(1).failRenderer();
    capture->produceFrames();
    queue.runAll();
    EXPECT_EQ(window(1).flushes, 1);
    EXPECT_EQ(window(1).frames.size(), 1u);

    window(1).readyForMoreMediaData = false;
    capture->produceFrames();
    queue.runAll();
    EXPECT_EQ(window(1).frames.size(), 1u);
    EXPECT_EQ(window(1).flushes, 1);
}

// Each start fails with the given text and leaves everything idle, and no window is ever shown.
// Failures before the window is made leave no window. The start failure comes after the stream is
// stored, so the start's own clean-up reports a second onClose.
TEST_F(PictureInPictureTest, StartsThatCannotCaptureFailAfterOneCloseAndLeaveNothingBehind) {
    struct Case {
        std::string what;
        std::function<void(PictureInPictureRig&)> arrange;
        DisplayID display = 2;
        std::string error;
        // The window was made (hidden) before the failure.
        bool windowMade = false;
        // The start failed after its stream was stored, so its own stop ran too.
        int closes = 1;
    };
    const Case cases[] = {
        {.what = "permission refused",
         .arrange = [](PictureInPictureRig& t) { t.capture->setPermitted(false); },
         .error = "Screen recording is not allowed for this app."},
        {.what = "unknown display", .arrange = [](PictureInPictureRig&) {}, .display = 77, .error = kNoLongerAvailable},
        {.what = "display unplugged",
         .arrange = [](PictureInPictureRig& t) { t.machine.mac->unplug(2); },
         .error = kNoLongerAvailable},
        {.what = "output refused",
         .arrange = [](PictureInPictureRig& t) {
             t.machine.mac->inject(Fault{.call = "SCStream.addStreamOutput", .status = -3812});
         },
         .error = "The screen capture failed (error -3812).",
         .windowMade = true},
        {.what = "capture does not start",
         .arrange = [](PictureInPictureRig& t) {
             t.machine.mac->inject(Fault{.call = "SCStream.startCapture", .status = -3802});
         },
         .error = "The screen capture could not start.",
         .windowMade = true,
         .closes = 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh rig, because the fixture's own controller would carry state from
        // one case into the next.
        PictureInPictureRig t;
        c.arrange(t);
        const StartOutcome outcome = t.startAndRun(c.display);
        EXPECT_EQ(outcome.text(), c.error);
        EXPECT_EQ(t.events, std::vector<std::string>(static_cast<size_t>(c.closes), "onClose"));
        EXPECT_EQ(t.windows->windows.size(), c.windowMade ? 1u : 0u);
        for (const auto& made : t.windows->windows) EXPECT_EQ(made->timesShown, 0);
        t.expectIdle();
    }
}

TEST_F(PictureInPictureTest, CaptureErrorsReachTheCallerUnchanged) {
    capture->setPermitted(false);
    const StartOutcome outcome = startAndRun(2);
    try {
        // A capture-service error is rethrown as the same ScreenCaptureError, not wrapped in a
        // DisplayError.
        std::rethrow_exception(outcome.error);
    } catch (const ScreenCaptureError& error) {
        EXPECT_EQ(error.code(), ScreenCaptureErrorCode::userDeclined);
    } catch (...) {
        ADD_FAILURE() << "not the capture service's error";
    }
    capture->setPermitted(true);
    // Display 9 is not in the fixture, so this start fails with the unavailable text.
    const StartOutcome missing = startAndRun(9);
    try {
        std::rethrow_exception(missing.error);
    } catch (const DisplayError& error) {
        EXPECT_EQ(error, DisplayError::unavailable(kNoLongerAvailable));
    } catch (...) {
        ADD_FAILURE() << "not a display error";
    }
}

// When the stream stops on its own with an error, the preview is torn down first, with onClose,
// and only then is onError reported with the service's text.
TEST_F(PictureInPictureTest, StreamThatStopsWithAnErrorStopsThePreviewThenReportsIt) {
    ASSERT_TRUE(startAndRun(2).succeeded());
    ASSERT_TRUE(capture->stopWithError(1, ScreenCaptureError(-3811, "The capture broke.")));
    queue.runAll();
    EXPECT_THAT(events, ElementsAre("onClose", "onClose", "onError: The capture broke."));
    expectIdle();
    // The stream had already stopped, so ending it failed; that failure is not reported.
    EXPECT_THAT(journal("SCStream.stopCapture"), ElementsAre("SCStream.stopCapture(#1)"));
}

// The frame produced after the unplug never reaches the window. Losing the display ends the
// preview and reports its own error text.
TEST_F(PictureInPictureTest, DisplayThatLeavesWhileShownEndsThePreviewWithAnError) {
    ASSERT_TRUE(startAndRun(3).succeeded());
    capture->produceFrames();
    machine.mac->unplug(3);
    capture->produceFrames();
    queue.runAll();
    EXPECT_EQ(window(1).frames.size(), 1u);
    EXPECT_THAT(events, ElementsAre("onClose", "onClose", "onError: The screen being captured is no longer available."));
    expectIdle();
}

// A user close stops the capture and reports only onClose. The window's close handler is removed
// so it cannot fire again.
TEST_F(PictureInPictureTest, ClosingTheWindowStopsTheStreamWithoutAnError) {
    ASSERT_TRUE(startAndRun(1).succeeded());
    window(1).userCloses();
    queue.runAll();
    EXPECT_THAT(events, ElementsAre("onClose", "onClose"));
    expectIdle();
    EXPECT_EQ(capture->stream(1)->state, StreamState::stopped);
    EXPECT_FALSE(window(1).hasCloseHandler());
}

TEST_F(PictureInPictureTest, StartingAnotherPreviewEndsTheFirstBeforeTheNewWindowAppears) {
    ASSERT_TRUE(startAndRun(2).succeeded());
    capture->produceFrames();
    machine.mac->clearJournal();
    // A frame of the first preview is still on its way when the next start begins.
    const StartOutcome second = startAndRun(3);
    ASSERT_TRUE(second.succeeded()) << second.text();
    EXPECT_THAT(events, ElementsAre("onClose", "onClose"));
    // The old window closes and its capture stops before the new lookup begins. The new window is
    // shown only after its capture has started.
    EXPECT_THAT(journal(""), ElementsAre("Window.close(#1)", "SCStream.stopCapture(#1)",
                                         "SCShareableContent.getShareableContent(false, true)",
                                         "Window.make(#2)", "SCStream.init(#2, 3, 1280, 720)",
                                         "SCStream.addStreamOutput(#2, screen)", "SCStream.startCapture(#2)",
                                         "Window.makeKeyAndOrderFront(#2)"));
    EXPECT_THAT(capture->runningStreams(), ElementsAre(2u));
    // The first preview's frame that was still queued is dropped rather than drawn into the closed
    // window.
    EXPECT_THAT(window(1).frames, IsEmpty());
    capture->produceFrames();
    queue.runAll();
    EXPECT_EQ(window(2).frames.size(), 1u);
    EXPECT_THAT(window(1).frames, IsEmpty());
}

// Two starts overlap: whatever arrives late for the first one must not leave its
// window or its capture behind, nor disturb the second.
TEST_F(PictureInPictureTest, StartSupersededWhileFindingItsDisplayCreatesNothing) {
    // Both lookups are queued before either completes, so the first start's content arrives after
    // it has been superseded. It must then make neither a window nor a stream.
    auto first = begin(2);
    auto second = begin(3);
    queue.runAll();
    EXPECT_EQ(first->text(), kSuperseded);
    EXPECT_TRUE(second->succeeded()) << second->text();
    ASSERT_EQ(windows->windows.size(), 1u);
    // The only window, #1, belongs to the second start, so it carries display 3's aspect, and
    // stream 1 captures display 3.
    EXPECT_EQ(window(1).options.aspectWidth, 1920);
    EXPECT_EQ(capture->streams().size(), 1u);
    EXPECT_THAT(capture->runningStreams(), ElementsAre(1u));
    EXPECT_EQ(capture->stream(1)->filter.display, 3u);
    EXPECT_THAT(events, ElementsAre("onClose", "onClose"));
}

// With starts held, the first stream stays starting while the second start supersedes it. The
// first capture is released only after the second preview is showing.
TEST_F(PictureInPictureTest, StreamOfASupersededStartThatStartsLateIsStopped) {
    capture->holdStarts(true);
    auto first = begin(2);
    queue.runAll();
    ASSERT_EQ(capture->stream(1)->state, StreamState::starting);
    auto second = begin(3);
    queue.runAll();
    EXPECT_EQ(first->text(), kSuperseded);

    // The second start finishes first, then the first one's capture starts after all.
    ASSERT_TRUE(capture->releaseStart(2));
    queue.runAll();
    EXPECT_TRUE(second->succeeded()) << second->text();
    ASSERT_TRUE(capture->releaseStart(1));
    queue.runAll();

    // The late-started stream 1 is stopped at once, and its hidden window is closed without ever
    // being shown. The second preview keeps its stream, output and window.
    EXPECT_THAT(capture->runningStreams(), ElementsAre(2u));
    EXPECT_EQ(capture->stream(1)->state, StreamState::stopped);
    ASSERT_EQ(windows->windows.size(), 2u);
    EXPECT_TRUE(window(1).closed);
    EXPECT_EQ(window(1).timesShown, 0);
    EXPECT_FALSE(window(2).closed);
    EXPECT_EQ(window(2).timesShown, 1);
    EXPECT_TRUE(controller->hasStream() && controller->hasWindow() && controller->hasOutput());
    capture->produceFrames();
    queue.runAll();
    EXPECT_THAT(window(1).frames, IsEmpty());
    EXPECT_EQ(window(2).frames.size(), 1u);
}

TEST_F(PictureInPictureTest, LateFailureOrCloseOfASupersededPreviewLeavesTheNewOneAlone) {
    // The first start's capture fails, but the failure is still on its way when the second start begins.
    machine.mac->inject(Fault{.call = "SCStream.startCapture", .display = 2, .status = -3802, .times = 1});
    auto first = begin(2);
    while (journal("SCStream.startCapture").empty() && queue.runNext()) {
    }
    auto second = begin(3);
    queue.runAll();
    EXPECT_EQ(first->text(), kSuperseded);
    ASSERT_TRUE(second->succeeded()) << second->text();

    // The user closes the second window and a third start begins before the close is handled.
    window(2).userCloses();
    auto third = begin(1);
    queue.runAll();
    EXPECT_TRUE(third->succeeded()) << third->text();
    EXPECT_THAT(capture->runningStreams(), ElementsAre(3u));
    EXPECT_FALSE(window(3).closed);
    EXPECT_EQ(window(3).timesShown, 1);
    // The user's close of window 2 reaches the controller only after the third start has replaced
    // that preview, so the third preview is left running.
    EXPECT_THAT(events, ElementsAre("onClose", "onClose", "onClose"));

    // The third preview's stream fails, but the failure is still on its way when a fourth start begins.
    ASSERT_TRUE(capture->stopWithError(3, ScreenCaptureError(-3811, "The capture broke.")));
    auto fourth = begin(2);
    queue.runAll();
    EXPECT_TRUE(fourth->succeeded()) << fourth->text();
    EXPECT_THAT(capture->runningStreams(), ElementsAre(4u));
    EXPECT_EQ(window(4).timesShown, 1);
    EXPECT_FALSE(window(4).closed);
    EXPECT_THAT(events, ElementsAre("onClose", "onClose", "onClose", "onClose"));
}

// With stops held, the second start waits on stream 1's stop. The third start supersedes the
// second and shows its own preview before that stop is released.
TEST_F(PictureInPictureTest, StartSupersededWhileItsFirstStopWaitsLeavesTheNewPreviewWhole) {
    ASSERT_TRUE(startAndRun(2).succeeded());
    capture->holdStops(true);
    // The second start waits for the first preview's capture to end; a third one
    // begins meanwhile and is shown before that end arrives.
    auto second = begin(3);
    queue.runAll();
    auto third = begin(1);
    queue.runAll();
    ASSERT_TRUE(third->succeeded()) << third->text();
    EXPECT_EQ(second->text(), kSuperseded);
    ASSERT_TRUE(capture->releaseStop(1));
    queue.runAll();

    EXPECT_TRUE(controller->hasStream() && controller->hasOutput() && controller->hasWindow());
    // Only the first and third starts looked up content, because the superseded second start never
    // got past its wait for the stop.
    EXPECT_THAT(journal("SCShareableContent"), ::testing::SizeIs(2));
    EXPECT_THAT(capture->runningStreams(), ElementsAre(2u));
    capture->produceFrames();
    queue.runAll();
    // Window 2 here belongs to the third start, because the superseded second start never made a
    // window.
    EXPECT_EQ(window(2).frames.size(), 1u);
    EXPECT_THAT(events, ElementsAre("onClose", "onClose", "onClose"));
}

// A stop while the capture start is held completes that start as superseded. When the capture
// later starts, it is stopped, and the window made for it is never shown.
TEST_F(PictureInPictureTest, StopDuringAStartAbandonsIt) {
    capture->holdStarts(true);
    auto outcome = begin(2);
    queue.runAll();
    controller->stop();
    queue.runAll();
    EXPECT_EQ(outcome->text(), kSuperseded);
    ASSERT_TRUE(capture->releaseStart(1));
    queue.runAll();
    expectIdle();
    EXPECT_EQ(window(1).timesShown, 0);
    EXPECT_THAT(events, ElementsAre("onClose", "onClose"));
}

// Destroying the controller closes its window and stops its capture without reporting another
// onClose.
TEST_F(PictureInPictureTest, ControllerThatGoesAwayClosesItsWindowAndStopsItsCapture) {
    ASSERT_TRUE(startAndRun(2).succeeded());
    controller.reset();
    queue.runAll();
    EXPECT_TRUE(window(1).closed);
    EXPECT_THAT(capture->runningStreams(), IsEmpty());
    EXPECT_THAT(events, ElementsAre("onClose"));
}

// A capture that starts after the controller is gone is still stopped, and the start's completion
// is never called.
TEST_F(PictureInPictureTest, ControllerThatGoesAwayDuringAStartLeavesNoCaptureRunning) {
    capture->holdStarts(true);
    auto outcome = begin(2);
    queue.runAll();
    controller.reset();
    ASSERT_TRUE(capture->releaseStart(1));
    queue.runAll();
    EXPECT_THAT(capture->runningStreams(), IsEmpty());
    EXPECT_TRUE(window(1).closed);
    EXPECT_FALSE(outcome->completed);
}

// Without a capture service, start still reports one onClose. It then fails with the not-available
// text and makes no window.
TEST(PictureInPictureWithoutCapture, StartFailsAfterClosing) {
    ManualTaskQueue queue;
    auto windows = std::make_shared<RecordingPictureInPictureWindows>();
    PictureInPictureController controller(nullptr, windows, queue.poster());
    int closes = 0;
    controller.onClose = [&] { ++closes; };
    StartOutcome outcome;
    controller.start(1, "Display", [&](std::exception_ptr error) {
        outcome.completed = true;
        outcome.error = error;
    });
    queue.runAll();
    EXPECT_EQ(outcome.text(), "Screen capture is not available on this system.");
    EXPECT_EQ(closes, 1);
    EXPECT_THAT(windows->windows, IsEmpty());
}

}  // namespace
}  // namespace lumenta
