/*
 * Checks the simulated screen capture service against a three-display fixture: content queries,
 * permission, the life cycle and states of a stream, frame delivery, injected faults, and streams
 * stopped by an error or by their display leaving. The fixture routes every completion and frame
 * through a ManualTaskQueue, so nothing arrives until a test runs the queue. Tests read the mac's
 * journal to see which calls were made. Streams are numbered from 1 in the order they are made,
 * and state() and the capture's lookups find them by that number. The last test uses the machine's
 * platform services on their own thread and waits on promises instead.
 */
#include "Platform/Simulated/SimulatedMac.h"
#include "Platform/Simulated/SimulatedScreenCapture.h"
#include "tests/mac/PictureInPictureTestSupport.h"
#include "tests/mac/SimulatedMachine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>

namespace lumenta {
namespace {

using test::ManualTaskQueue;
using test::SimulatedMachine;
using test::testMachine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using StreamState = SimulatedScreenCapture::StreamState;

// Passed to the capture as its own process ID, so a test can check that the content query lists
// this app first.
constexpr int32_t kThisProcess = 4242;

// Collects what one stream hands back: each buffer and its output type at matching positions, and
// each error passed to the stream's stop handler.
struct Received {
    std::vector<SampleBuffer> buffers;
    std::vector<StreamOutputType> types;
    std::vector<ScreenCaptureError> stops;
};

class SimulatedScreenCaptureTest : public ::testing::Test {
protected:
    // machine and queue are declared before capture, so both exist when make takes the mac and the
    // queue's poster; each test gets a fresh machine and state folder.
    SimulatedScreenCaptureTest()
        : machine(testMachine("three-displays-instant.json")),
          capture(SimulatedScreenCapture::make(machine.mac, {.queue = queue.poster(), .processID = kThisProcess})) {}

    // Runs the queue and gives back the content query's outcome.
    std::pair<ShareableContent, std::optional<ScreenCaptureError>> content() {
        // The completion only runs inside runAll, so outcome is filled before it is returned; a
        // completion that is never posted leaves the default empty content and no error.
        std::pair<ShareableContent, std::optional<ScreenCaptureError>> outcome;
        capture->getShareableContent(false, true, [&](ShareableContent content, std::optional<ScreenCaptureError> error) {
            outcome = {std::move(content), std::move(error)};
        });
        queue.runAll();
        return outcome;
    }

    // A stream of the display with a screen output that records into `received`.
    std::shared_ptr<ScreenCaptureStream> stream(DisplayID display, Received& received) {
        // Captures at 64 by 36 with a minimum frame interval of 1/30 s; the stop handler keeps
        // `received` by reference, so it must outlive the stream's deliveries.
        auto made = capture->makeStream(ContentFilter{.display = display},
                                        StreamConfiguration{.width = 64, .height = 36,
                                                            .minimumFrameInterval = {.value = 1, .timescale = 30}},
                                        [&received](const ScreenCaptureError& error) { received.stops.push_back(error); });
        // The output posts its frames to the same manual queue, so they reach `received` only when
        // the test runs it.
        made->addStreamOutput(
            StreamOutputType::screen,
            [&received](const SampleBuffer& buffer, StreamOutputType type) {
                received.buffers.push_back(buffer);
                received.types.push_back(type);
            },
            queue.poster());
        return made;
    }

    // Calls start or stop and gives back its outcome once the queue ran.
    std::optional<ScreenCaptureError> call(void (ScreenCaptureStream::*operation)(ScreenCaptureCompletion),
                                           ScreenCaptureStream& stream) {
        // completed tells a completion that never ran apart from one that ran without an error,
        // since both leave outcome empty.
        bool completed = false;
        std::optional<ScreenCaptureError> outcome;
        (stream.*operation)([&](std::optional<ScreenCaptureError> error) {
            completed = true;
            outcome = std::move(error);
        });
        queue.runAll();
        EXPECT_TRUE(completed);
        return outcome;
    }

    // The number is the stream's place in creation order, starting at 1.
    StreamState state(uint64_t number) const { return capture->stream(number).value().state; }

    SimulatedMachine machine;
    ManualTaskQueue queue;
    std::shared_ptr<SimulatedScreenCapture> capture;
};

TEST_F(SimulatedScreenCaptureTest, ContentListsActiveDisplaysAtTheirSizeInPointsAndThisApp) {
    auto [shared, error] = content();
    ASSERT_FALSE(error);
    EXPECT_THAT(shared.displays, ElementsAre(ShareableDisplay{.displayID = 1, .width = 1512, .height = 982},
                                             ShareableDisplay{.displayID = 2, .width = 1920, .height = 1080},
                                             ShareableDisplay{.displayID = 3, .width = 1920, .height = 1080}));
    // This process must come first in the application list and nowhere else, which the loop checks
    // for every later entry.
    ASSERT_FALSE(shared.applications.empty());
    EXPECT_EQ(shared.applications[0].processID, kThisProcess);
    for (size_t i = 1; i < shared.applications.size(); ++i) EXPECT_NE(shared.applications[i].processID, kThisProcess);
    // The journal records the two flags in the order they were passed, false then true.
    EXPECT_THAT(machine.mac->journal("SCShareableContent.getShareableContent"),
                ElementsAre("SCShareableContent.getShareableContent(false, true)"));

    // Unplugging display 3 removes it from the next query, leaving two displays.
    machine.mac->unplug(3);
    EXPECT_EQ(content().first.displays.size(), 2u);
}

TEST_F(SimulatedScreenCaptureTest, RefusedPermissionFailsTheQueryAndTheStart) {
    // With permission refused, the query fails with no displays; a stream can still be made, but
    // it cannot be started.
    capture->setPermitted(false);
    const auto [shared, error] = content();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), ScreenCaptureErrorCode::userDeclined);
    EXPECT_STREQ(error->what(), "Screen recording is not allowed for this app.");
    EXPECT_THAT(shared.displays, IsEmpty());

    Received received;
    auto refused = stream(2, received);
    const auto started = call(&ScreenCaptureStream::startCapture, *refused);
    ASSERT_TRUE(started);
    EXPECT_EQ(started->code(), ScreenCaptureErrorCode::userDeclined);
    // A refused start leaves stream 1 in created rather than starting.
    EXPECT_EQ(state(1), StreamState::created);
}

TEST_F(SimulatedScreenCaptureTest, StreamRunsDeliversFramesOfItsDisplayAndStops) {
    Received received;
    auto running = stream(2, received);
    running->startCapture([](std::optional<ScreenCaptureError> error) { EXPECT_FALSE(error); });
    // Running only once the start has been delivered.
    EXPECT_EQ(state(1), StreamState::starting);
    queue.runAll();
    EXPECT_EQ(state(1), StreamState::running);

    // One frame with the default status and one marked idle; both wait in the queue until runAll.
    capture->produceFrames();
    capture->produceFrames(FrameStatus::idle);
    queue.runAll();
    ASSERT_EQ(received.buffers.size(), 2u);
    EXPECT_THAT(received.types, ElementsAre(StreamOutputType::screen, StreamOutputType::screen));
    const SampleBuffer& first = received.buffers[0];
    EXPECT_TRUE(first.isValid);
    ASSERT_TRUE(first.attachments && first.image);
    // The default status is stored as 0 under the frame-status key of the first attachment
    // dictionary; the second frame carries the integer value of idle.
    EXPECT_EQ(std::get<int64_t>(first.attachments->at(0).at(std::string(kFrameStatusAttachment))), 0);
    EXPECT_EQ(std::get<int64_t>(received.buffers[1].attachments->at(0).at(std::string(kFrameStatusAttachment))),
              static_cast<int64_t>(FrameStatus::idle));
    // The image has the configured size with one entry per pixel: 64 × 36 = 2304 pixels.
    EXPECT_EQ(first.image->width, 64);
    EXPECT_EQ(first.image->height, 36);
    EXPECT_EQ(first.image->pixels.size(), 64u * 36u);
    // Frames of a stream are numbered from 1: the first pixel of the first frame is frameColour(2,
    // 1), and the last pixel of the second frame is frameColour(2, 2).
    EXPECT_EQ(first.image->pixels.front(), SimulatedScreenCapture::frameColour(2, 1));
    EXPECT_EQ(received.buffers[1].image->pixels.back(), SimulatedScreenCapture::frameColour(2, 2));
    // Each display has its own colour, and frames of one display differ.
    EXPECT_NE(SimulatedScreenCapture::frameColour(2, 1) & 0xFFFF00, SimulatedScreenCapture::frameColour(3, 1) & 0xFFFF00);
    EXPECT_NE(SimulatedScreenCapture::frameColour(2, 1), SimulatedScreenCapture::frameColour(2, 2));

    // A successful stop reports no error and moves the stream to stopped; frames produced
    // afterwards are not delivered, so the count stays at 2.
    EXPECT_FALSE(call(&ScreenCaptureStream::stopCapture, *running));
    EXPECT_EQ(state(1), StreamState::stopped);
    capture->produceFrames();
    queue.runAll();
    EXPECT_EQ(received.buffers.size(), 2u);

    // The whole journal holds only these four calls in call order, each tagged with the stream
    // number; init also records the display and the configured size.
    EXPECT_THAT(machine.mac->journal(),
                ElementsAre("SCStream.init(#1, 2, 64, 36)", "SCStream.addStreamOutput(#1, screen)",
                            "SCStream.startCapture(#1)", "SCStream.stopCapture(#1)"));
}

TEST_F(SimulatedScreenCaptureTest, StartAndStopInTheWrongStateFail) {
    Received received;
    auto running = stream(2, received);
    // Stopping a stream that was never started fails; the first start then succeeds, and a second
    // start on the running stream fails and leaves it running.
    EXPECT_EQ(call(&ScreenCaptureStream::stopCapture, *running)->code(), ScreenCaptureErrorCode::attemptToStopStreamState);
    EXPECT_FALSE(call(&ScreenCaptureStream::startCapture, *running));
    EXPECT_EQ(call(&ScreenCaptureStream::startCapture, *running)->code(),
              ScreenCaptureErrorCode::attemptToStartStreamState);
    EXPECT_EQ(state(1), StreamState::running);
}

TEST_F(SimulatedScreenCaptureTest, HeldStartKeepsStartingAndAStopMeanwhileDoesNotPreventIt) {
    // While starts are held, a started stream stays in starting and its completion is not posted
    // until releaseStart names the stream.
    capture->holdStarts(true);
    Received received;
    auto held = stream(2, received);
    bool started = false;
    held->startCapture([&](std::optional<ScreenCaptureError> error) { started = !error; });
    queue.runAll();
    EXPECT_FALSE(started);
    EXPECT_EQ(state(1), StreamState::starting);

    // Stopping a stream that is still starting fails, and the start goes on.
    EXPECT_EQ(call(&ScreenCaptureStream::stopCapture, *held)->code(), ScreenCaptureErrorCode::attemptToStopStreamState);
    // There is no stream 2, so releasing it reports false; stream 1 is released once, and a second
    // release of it also reports false.
    EXPECT_FALSE(capture->releaseStart(2));
    EXPECT_TRUE(capture->releaseStart(1));
    EXPECT_FALSE(capture->releaseStart(1));
    queue.runAll();
    EXPECT_TRUE(started);
    EXPECT_THAT(capture->runningStreams(), ElementsAre(1u));

    // A stream whose owner lets it go keeps running until it is stopped.
    held.reset();
    // Dropping the test's pointer marks the stream released in the capture's record, but the
    // capture still lists it as running.
    EXPECT_TRUE(capture->stream(1)->released);
    EXPECT_THAT(capture->runningStreams(), ElementsAre(1u));
}

TEST_F(SimulatedScreenCaptureTest, FaultsBecomeErrorsOfTheService) {
    // Three faults: a status for starts on display 2, an exception for adding outputs on display
    // 3, and one refusal of the content query.
    machine.mac->inject(Fault{.call = "SCStream.startCapture", .display = 2, .status = -3802});
    machine.mac->inject(Fault{.call = "SCStream.addStreamOutput", .display = 3, .exceptionName = "NSInvalidArgumentException",
                              .exceptionReason = "No output for you."});
    machine.mac->inject(Fault{.call = "SCShareableContent.getShareableContent", .refuse = true, .times = 1});

    // times = 1 refuses only the first query, so the second one succeeds.
    EXPECT_EQ(content().second->code(), ScreenCaptureErrorCode::userDeclined);
    EXPECT_FALSE(content().second);

    Received received;
    auto failing = stream(2, received);
    const auto started = call(&ScreenCaptureStream::startCapture, *failing);
    ASSERT_TRUE(started);
    // The injected status becomes the error's code, and the message is the service's own text for
    // a failed start.
    EXPECT_EQ(*started, ScreenCaptureError(-3802, "The screen capture could not start."));

    // This becomes stream 2, with a default configuration and an empty stop handler.
    auto other = capture->makeStream(ContentFilter{.display = 3}, StreamConfiguration{}, {});
    try {
        // The injected exception comes out of addStreamOutput as a ScreenCaptureError with
        // internalError and the exception's reason as its message.
        other->addStreamOutput(StreamOutputType::screen, {}, queue.poster());
        ADD_FAILURE() << "adding the output did not fail";
    } catch (const ScreenCaptureError& error) {
        EXPECT_EQ(error.code(), ScreenCaptureErrorCode::internalError);
        EXPECT_STREQ(error.what(), "No output for you.");
    }
    // The failed add leaves stream 2 with no outputs.
    EXPECT_THAT(capture->stream(2)->outputs, IsEmpty());
}

TEST_F(SimulatedScreenCaptureTest, StreamStopsWithAnErrorWhenAskedOrWhenItsDisplayLeaves) {
    Received onTwo;
    Received onThree;
    auto two = stream(2, onTwo);
    auto three = stream(3, onThree);
    // Both start successfully: `two` is stream 1 and `three` is stream 2.
    EXPECT_FALSE(call(&ScreenCaptureStream::startCapture, *two));
    EXPECT_FALSE(call(&ScreenCaptureStream::startCapture, *three));

    // stopWithError reports true only the first time; by the second call stream 1 is already
    // stopped.
    EXPECT_TRUE(capture->stopWithError(1, ScreenCaptureError(-3811, "The capture broke.")));
    EXPECT_FALSE(capture->stopWithError(1, ScreenCaptureError(-3811, "Again.")));
    machine.mac->unplug(3);
    capture->produceFrames();
    // Stop errors also go through the queue, so they reach onTwo and onThree only here; the frames
    // produced after the unplug reach neither stream.
    queue.runAll();

    EXPECT_THAT(onTwo.stops, ElementsAre(ScreenCaptureError(-3811, "The capture broke.")));
    EXPECT_THAT(onThree.stops, ElementsAre(ScreenCaptureError(ScreenCaptureErrorCode::noCaptureSource,
                                                              "The screen being captured is no longer available.")));
    EXPECT_THAT(onThree.buffers, IsEmpty());
    EXPECT_THAT(capture->runningStreams(), IsEmpty());
    // A display that is gone cannot be captured again.
    EXPECT_EQ(call(&ScreenCaptureStream::startCapture, *three)->code(), ScreenCaptureErrorCode::noCaptureSource);
}

TEST_F(SimulatedScreenCaptureTest, DeliverHandsAnyBufferToARunningStream) {
    Received received;
    auto running = stream(1, received);
    // makeFrame builds a frame for display 1; marking it invalid shows that deliver does not check
    // validity.
    SampleBuffer invalid = capture->makeFrame(1, FrameStatus::complete);
    invalid.isValid = false;
    // The stream is not running yet, so delivery is refused.
    EXPECT_FALSE(capture->deliver(1, invalid, StreamOutputType::screen));
    EXPECT_FALSE(call(&ScreenCaptureStream::startCapture, *running));
    // Once the stream runs, deliver passes the invalid buffer tagged audio to the screen output,
    // and that output receives it with the audio type.
    EXPECT_TRUE(capture->deliver(1, invalid, StreamOutputType::audio));
    queue.runAll();
    ASSERT_EQ(received.buffers.size(), 1u);
    EXPECT_FALSE(received.buffers[0].isValid);
    EXPECT_THAT(received.types, ElementsAre(StreamOutputType::audio));
}

// The services of a simulated Mac capture on their own thread, with frames in real time.
TEST(SimulatedScreenCaptureLive, ServicesCaptureOnTheirOwnThread) {
    // There is no manual queue here: the machine's platform services complete calls and deliver
    // frames from their own thread.
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    std::promise<std::optional<ScreenCaptureError>> started;
    std::promise<SampleBuffer> firstFrame;
    // frameSeen limits the promise to one set_value, because a second set_value throws
    // std::future_error and frames keep coming.
    bool frameSeen = false;
    // The mutex guards frameSeen because frames can arrive on a thread other than the test's.
    std::mutex frameMutex;
    auto stream = machine.platform.screenCapture->makeStream(
        ContentFilter{.display = 1}, StreamConfiguration{.width = 8, .height = 4, .minimumFrameInterval = {1, 60}}, {});
    // Frames go to the queue of their output: here, run where they are posted.
    stream->addStreamOutput(
        StreamOutputType::screen,
        [&](const SampleBuffer& buffer, StreamOutputType) {
            std::lock_guard lock(frameMutex);
            if (frameSeen) return;
            frameSeen = true;
            firstFrame.set_value(buffer);
        },
        [](std::function<void()> task) { task(); });
    stream->startCapture([&](std::optional<ScreenCaptureError> error) { started.set_value(std::move(error)); });
    // get blocks until the start completion has run; an empty optional means the start succeeded.
    EXPECT_FALSE(started.get_future().get());
    const SampleBuffer frame = firstFrame.get_future().get();
    ASSERT_TRUE(frame.image);
    // Both sides drop the lowest byte, so only the upper 24 bits are compared against
    // frameColour(1, 0).
    EXPECT_EQ(frame.image->pixels.front() & 0xFFFFFF00u, SimulatedScreenCapture::frameColour(1, 0) & 0xFFFFFF00u);

    std::promise<std::optional<ScreenCaptureError>> stopped;
    stream->stopCapture([&](std::optional<ScreenCaptureError> error) { stopped.set_value(std::move(error)); });
    // The stop is awaited in the same way, so it has completed before the machine is destroyed.
    EXPECT_FALSE(stopped.get_future().get());
}

}  // namespace
}  // namespace lumenta
