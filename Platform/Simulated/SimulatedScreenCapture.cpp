/*
 * Simulates the screen capture service on top of a SimulatedMac: shareable displays come from the
 * Mac's current view, and each stream is a numbered record that moves from idle through starting
 * and running to stopped. Every call is journalled through the Mac and checked for an injected
 * fault before the service's own checks. Completions and sample handlers run asynchronously,
 * either on the caller's queue or on a lazily created Worker thread, which also ticks
 * produceFrames() while live frames are on and a stream runs. Tests can hold starts and stops,
 * withdraw permission, push frames by hand and read the stream records.
 */
#include "Platform/Simulated/SimulatedScreenCapture.h"

#include "Platform/Simulated/SimulatedMac.h"
#include "Platform/Simulated/SimulatedText.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <stdexcept>
#include <thread>

namespace lumenta {

namespace {

// The largest frame side the simulation draws.
constexpr int64_t kMaxFrameSide = 4096;

// Stream numbers appear in journal entries as "#<number>".
std::string streamText(uint64_t stream) { return "#" + std::to_string(stream); }

std::string outputText(StreamOutputType type) {
    switch (type) {
        case StreamOutputType::screen: return "screen";
        case StreamOutputType::audio: return "audio";
        case StreamOutputType::microphone: return "microphone";
    }
    return "unknown";
}

// A size in points as a whole number; nothing for NaN or a negative size.
int64_t wholePoints(double value) {
    // The negated comparison also rejects NaN, since any comparison with NaN is false.
    if (!(value >= 0)) return 0;
    // Caps huge or infinite sizes so the cast to int64_t stays defined.
    if (value >= 9007199254740992.0) return 9007199254740992;  // 2^53
    return static_cast<int64_t>(value);
}

ScreenCaptureError serviceGone() {
    return ScreenCaptureError(ScreenCaptureErrorCode::internalError, "The screen capture service has ended.");
}

// A stream handed out. It holds the service weakly, so completions the service
// keeps (a held start) may hold the stream without keeping the service alive.
class SimulatedCaptureStream : public ScreenCaptureStream {
public:
    SimulatedCaptureStream(std::weak_ptr<SimulatedScreenCapture> capture, uint64_t number)
        : capture_(std::move(capture)), number_(number) {}
    // Only marks the record released; the record stays in the service's map.
    ~SimulatedCaptureStream() override {
        if (auto capture = capture_.lock()) capture->release(number_);
    }

    void addStreamOutput(StreamOutputType type, SampleHandler handler, CaptureQueue queue) override {
        auto capture = capture_.lock();
        // Unlike start and stop, which report a gone service through their completion, adding an
        // output throws.
        if (!capture) throw serviceGone();
        capture->addOutput(number_, type, std::move(handler), std::move(queue));
    }
    void startCapture(ScreenCaptureCompletion completion) override {
        if (auto capture = capture_.lock()) return capture->start(number_, std::move(completion));
        if (completion) completion(serviceGone());
    }
    void stopCapture(ScreenCaptureCompletion completion) override {
        if (auto capture = capture_.lock()) return capture->stop(number_, std::move(completion));
        if (completion) completion(serviceGone());
    }

private:
    std::weak_ptr<SimulatedScreenCapture> capture_;
    uint64_t number_;
};

}  // namespace

// The simulation's own capture thread: runs posted tasks in order and, while a
// tick interval is set, calls the tick at that interval. Its state is shared with
// the thread, so the owner may go away on the thread itself (it is then detached).
class SimulatedScreenCapture::Worker {
public:
    explicit Worker(std::function<void()> tick) : state_(std::make_shared<State>()) {
        state_->tick = std::move(tick);
        // The thread holds the shared state rather than the Worker, so the state outlives a
        // detached Worker.
        thread_ = std::thread([state = state_] { run(*state); });
    }
    ~Worker() {
        {
            std::lock_guard lock(state_->mutex);
            state_->stopping = true;
        }
        state_->wake.notify_all();
        // When the last owner is dropped by a task or tick on this very thread, joining would
        // fail; detaching lets run() return once it sees stopping.
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();
        } else {
            thread_.join();
        }
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void post(std::function<void()> task) {
        {
            std::lock_guard lock(state_->mutex);
            state_->tasks.push_back(std::move(task));
        }
        state_->wake.notify_all();
    }

    void setTickInterval(std::optional<std::chrono::milliseconds> interval) {
        {
            std::lock_guard lock(state_->mutex);
            // An unchanged interval returns early so the tick phase is not reset; a new interval
            // first fires one interval from now, and nullopt stops ticking.
            if (interval == state_->interval) return;
            state_->interval = interval;
            if (interval) state_->nextTick = std::chrono::steady_clock::now() + *interval;
        }
        state_->wake.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> tasks;
        bool stopping = false;
        std::optional<std::chrono::milliseconds> interval;
        std::chrono::steady_clock::time_point nextTick;
        std::function<void()> tick;
    };

    // Posted tasks always run before a due tick, in posting order. The lock is released around
    // each task and tick so they may post or change the interval without deadlock. Tasks still
    // queued when stopping is set are dropped.
    static void run(State& state) {
        std::unique_lock lock(state.mutex);
        while (!state.stopping) {
            if (!state.tasks.empty()) {
                auto task = std::move(state.tasks.front());
                state.tasks.pop_front();
                lock.unlock();
                task();
                lock.lock();
                continue;
            }
            if (!state.interval) {
                state.wake.wait(lock);
                continue;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now < state.nextTick) {
                state.wake.wait_until(lock, state.nextTick);
                continue;
            }
            // The next tick is scheduled from now, not from the missed deadline, so a late tick
            // does not cause a burst of catch-up ticks.
            state.nextTick = now + *state.interval;
            // Copies the tick before unlocking so it runs outside the lock.
            auto tick = state.tick;
            lock.unlock();
            if (tick) tick();
            lock.lock();
        }
    }

    std::shared_ptr<State> state_;
    std::thread thread_;
};

std::shared_ptr<SimulatedScreenCapture> SimulatedScreenCapture::make(std::shared_ptr<SimulatedMac> mac,
                                                                     Options options) {
    // The service is always owned by a shared_ptr, which weak_from_this() in post(), streams and
    // deliveries relies on.
    return std::shared_ptr<SimulatedScreenCapture>(new SimulatedScreenCapture(std::move(mac), std::move(options)));
}

SimulatedScreenCapture::SimulatedScreenCapture(std::shared_ptr<SimulatedMac> mac, Options options)
    : mac_(std::move(mac)),
      queue_(std::move(options.queue)),
      liveFrames_(options.liveFrames && !queue_),
      processID_(options.processID.value_or(static_cast<int32_t>(::getpid()))) {}

SimulatedScreenCapture::~SimulatedScreenCapture() {
    std::shared_ptr<Worker> worker;
    {
        std::lock_guard lock(mutex_);
        // The Worker is released outside mutex_, because its destructor joins the thread, and a
        // task there waiting on mutex_ would otherwise never finish.
        worker = std::move(worker_);
    }
    worker.reset();
}

std::string SimulatedScreenCapture::describe(int64_t code) {
    switch (code) {
        case ScreenCaptureErrorCode::userDeclined: return "Screen recording is not allowed for this app.";
        case ScreenCaptureErrorCode::failedToStart: return "The screen capture could not start.";
        case ScreenCaptureErrorCode::attemptToStartStreamState: return "The screen capture is already running.";
        case ScreenCaptureErrorCode::attemptToStopStreamState: return "The screen capture is not running.";
        case ScreenCaptureErrorCode::noCaptureSource: return "The screen being captured is no longer available.";
        default: return "The screen capture failed (error " + std::to_string(code) + ").";
    }
}

uint32_t SimulatedScreenCapture::frameColour(DisplayID display, int64_t frameNumber) {
    // The display number, multiplied in 32-bit arithmetic, sets the two middle bytes; the top byte
    // is always 0xFF and the low byte is the frame number modulo 256, so frame 257 has low byte 1.
    const uint32_t mixed = display * 2654435761u;
    return 0xFF000000u | ((mixed >> 8) & 0x00FFFF00u) | static_cast<uint32_t>(frameNumber & 0xFF);
}

// A fault with a status becomes that code with its description; one with an exception name becomes
// internalError with the reason, or the name when there is none; any other fault reads as the user
// declining.
std::optional<ScreenCaptureError> SimulatedScreenCapture::faultFor(std::string_view call,
                                                                   std::optional<DisplayID> display) {
    const auto fault = mac_->fault(call, display);
    if (!fault) return std::nullopt;
    if (fault->status) return ScreenCaptureError(*fault->status, describe(*fault->status));
    if (fault->exceptionName) {
        return ScreenCaptureError(ScreenCaptureErrorCode::internalError,
                                  fault->exceptionReason.value_or(*fault->exceptionName));
    }
    return ScreenCaptureError(ScreenCaptureErrorCode::userDeclined, describe(ScreenCaptureErrorCode::userDeclined));
}

std::vector<ShareableApplication> SimulatedScreenCapture::applications() const {
    std::vector<ShareableApplication> applications{
        {.processID = processID_, .bundleIdentifier = "app.lumenta.Lumenta", .applicationName = "Lumenta"}};
    // Other apps are numbered from 1001, skipping this process's number: with process 1002, Finder
    // is 1001 and Dock 1003.
    int32_t other = 1001;
    for (const auto& [bundle, name] : {std::pair{"com.apple.finder", "Finder"}, std::pair{"com.apple.dock", "Dock"}}) {
        if (other == processID_) ++other;
        applications.push_back({.processID = other, .bundleIdentifier = bundle, .applicationName = name});
        ++other;
    }
    return applications;
}

std::vector<ShareableDisplay> SimulatedScreenCapture::shareableDisplays() const {
    std::vector<ShareableDisplay> displays;
    // The held view keeps this snapshot alive even if the watch thread replaces the cached one
    // meanwhile.
    const auto machine = mac_->sharedView();
    for (const auto& display : machine->displays) {
        // Only active displays that mirror nothing can be shared; sizes are the bounds truncated
        // to whole points.
        if (!display.active || display.mirrorOf != kNullDisplay) continue;
        displays.push_back({.displayID = display.id,
                            .width = wholePoints(display.bounds.width),
                            .height = wholePoints(display.bounds.height)});
    }
    return displays;
}

bool SimulatedScreenCapture::isShareable(DisplayID display) const {
    // Rebuilds the list from the current view on each call, so it follows displays that go away.
    const auto displays = shareableDisplays();
    return std::any_of(displays.begin(), displays.end(),
                       [&](const ShareableDisplay& candidate) { return candidate.displayID == display; });
}

void SimulatedScreenCapture::post(std::function<void()> task) {
    // A caller queue takes every completion; the Worker is made only without one.
    if (queue_) {
        queue_(std::move(task));
        return;
    }
    std::shared_ptr<Worker> worker;
    {
        std::lock_guard lock(mutex_);
        if (!worker_) {
            // The tick holds the service weakly, so the Worker does not keep it alive.
            worker_ = std::make_shared<Worker>([weak = weak_from_this()] {
                if (auto self = weak.lock()) self->produceFrames();
            });
        }
        worker = worker_;
    }
    // Posts outside mutex_, using the copied pointer.
    worker->post(std::move(task));
}

// Must be called with mutex_ held. Sets the tick to the shortest frame interval among running
// streams, 33 ms by default: a minimum of 1/60 s gives 16 ms, 1/240 s gives 4, clamped to 8. No
// Worker is created just to clear an interval; an existing one stops ticking when nothing runs.
void SimulatedScreenCapture::updateTickingLocked() {
    if (!liveFrames_) return;
    std::optional<std::chrono::milliseconds> interval;
    for (const auto& [number, stream] : streams_) {
        if (stream.record.state != StreamState::running) continue;
        const CaptureTime& minimum = stream.record.configuration.minimumFrameInterval;
        int64_t milliseconds = 1000 / 30;
        // The bound on value keeps value * 1000 from overflowing.
        if (minimum.value > 0 && minimum.timescale > 0 && minimum.value <= INT64_MAX / 1000) {
            milliseconds = std::clamp<int64_t>(minimum.value * 1000 / minimum.timescale, 8, 1000);
        }
        if (!interval || std::chrono::milliseconds(milliseconds) < *interval) {
            interval = std::chrono::milliseconds(milliseconds);
        }
    }
    if (!interval && !worker_) return;
    if (!worker_) {
        worker_ = std::make_shared<Worker>([weak = weak_from_this()] {
            if (auto self = weak.lock()) self->produceFrames();
        });
    }
    worker_->setTickInterval(interval);
}

void SimulatedScreenCapture::getShareableContent(bool excludingDesktopWindows, bool onScreenWindowsOnly,
                                                 ShareableContentCompletion completion) {
    mac_->record("SCShareableContent.getShareableContent",
                 {simtext::text(excludingDesktopWindows), simtext::text(onScreenWindowsOnly)});
    // The fault is checked before permission, so an injected fault is reported even when
    // permission is withdrawn.
    auto error = faultFor("SCShareableContent.getShareableContent", std::nullopt);
    bool permitted = true;
    {
        std::lock_guard lock(mutex_);
        permitted = permitted_;
    }
    if (!error && !permitted) {
        error = ScreenCaptureError(ScreenCaptureErrorCode::userDeclined, describe(ScreenCaptureErrorCode::userDeclined));
    }
    ShareableContent content;
    // On error the completion receives empty content along with the error.
    if (!error) content = ShareableContent{.displays = shareableDisplays(), .applications = applications()};
    // The completion always runs asynchronously, on success too.
    post([completion = std::move(completion), content = std::move(content), error = std::move(error)] {
        if (completion) completion(content, error);
    });
}

std::shared_ptr<ScreenCaptureStream> SimulatedScreenCapture::makeStream(ContentFilter filter,
                                                                        StreamConfiguration configuration,
                                                                        StreamStopHandler didStopWithError) {
    const DisplayID display = filter.display;
    uint64_t number = 0;
    {
        std::lock_guard lock(mutex_);
        // Stream numbers are never reused; the record exists before the journal entry and before
        // any fault check, and creation itself has no fault point.
        number = nextStream_++;
        Stream stream;
        stream.record = StreamRecord{.number = number, .filter = std::move(filter), .configuration = configuration};
        stream.delegate = std::move(didStopWithError);
        streams_.emplace(number, std::move(stream));
    }
    mac_->record("SCStream.init", {streamText(number), simtext::id(display), simtext::text(configuration.width),
                                   simtext::text(configuration.height)});
    return std::make_shared<SimulatedCaptureStream>(weak_from_this(), number);
}

void SimulatedScreenCapture::addOutput(uint64_t stream, StreamOutputType type, SampleHandler handler,
                                       CaptureQueue queue) {
    mac_->record("SCStream.addStreamOutput", {streamText(stream), outputText(type)});
    std::optional<DisplayID> display;
    {
        std::lock_guard lock(mutex_);
        // Only the display is read under the lock; the Mac's fault lookup happens after releasing
        // it.
        if (auto found = streams_.find(stream); found != streams_.end()) display = found->second.record.filter.display;
    }
    if (auto error = faultFor("SCStream.addStreamOutput", display)) throw *error;
    std::lock_guard lock(mutex_);
    auto found = streams_.find(stream);
    // A stream gone since the first lookup is ignored.
    if (found == streams_.end()) return;
    found->second.outputs.push_back(Output{.type = type, .handler = std::move(handler), .queue = std::move(queue)});
    found->second.record.outputs.push_back(type);
}

// The delivery moves only a stream still in the starting state to running and restarts ticking;
// the completion then reports success either way.
std::function<void()> SimulatedScreenCapture::startDelivery(uint64_t stream, ScreenCaptureCompletion completion) {
    return [weak = weak_from_this(), stream, completion = std::move(completion)] {
        if (auto self = weak.lock()) {
            std::lock_guard lock(self->mutex_);
            auto found = self->streams_.find(stream);
            if (found != self->streams_.end() && found->second.record.state == StreamState::starting) {
                found->second.record.state = StreamState::running;
                self->updateTickingLocked();
            }
        }
        if (completion) completion(std::nullopt);
    };
}

// Checks run in this order: injected fault, permission, stream state (missing, starting or running
// gives attemptToStartStreamState), then whether the display can still be shared. Shareability is
// computed outside the lock, so it reflects the view just before the state change.
void SimulatedScreenCapture::start(uint64_t stream, ScreenCaptureCompletion completion) {
    mac_->record("SCStream.startCapture", {streamText(stream)});
    std::optional<DisplayID> display;
    {
        std::lock_guard lock(mutex_);
        if (auto found = streams_.find(stream); found != streams_.end()) display = found->second.record.filter.display;
    }
    auto error = faultFor("SCStream.startCapture", display);
    const bool shareable = display && isShareable(*display);
    {
        std::lock_guard lock(mutex_);
        auto found = streams_.find(stream);
        if (!error && !permitted_) {
            error = ScreenCaptureError(ScreenCaptureErrorCode::userDeclined,
                                       describe(ScreenCaptureErrorCode::userDeclined));
        }
        if (!error && (found == streams_.end() || found->second.record.state == StreamState::starting ||
                       found->second.record.state == StreamState::running)) {
            error = ScreenCaptureError(ScreenCaptureErrorCode::attemptToStartStreamState,
                                       describe(ScreenCaptureErrorCode::attemptToStartStreamState));
        }
        if (!error && !shareable) {
            error = ScreenCaptureError(ScreenCaptureErrorCode::noCaptureSource,
                                       describe(ScreenCaptureErrorCode::noCaptureSource));
        }
        // Reaching here without an error means the stream was found, so found is valid.
        if (!error) {
            found->second.record.state = StreamState::starting;
            // A held start leaves the stream starting, with no frames, until releaseStart() posts
            // its delivery.
            if (holdStarts_) {
                found->second.heldStart = std::move(completion);
                return;
            }
        }
    }
    if (error) {
        post([completion = std::move(completion), error = *error] {
            if (completion) completion(error);
        });
        return;
    }
    post(startDelivery(stream, std::move(completion)));
}

// Only a running stream can stop; a starting one, held or not, gets attemptToStopStreamState. The
// state becomes stopped and ticking is updated at once, before the completion runs, even when the
// stop is held.
void SimulatedScreenCapture::stop(uint64_t stream, ScreenCaptureCompletion completion) {
    mac_->record("SCStream.stopCapture", {streamText(stream)});
    std::optional<DisplayID> display;
    {
        std::lock_guard lock(mutex_);
        if (auto found = streams_.find(stream); found != streams_.end()) display = found->second.record.filter.display;
    }
    auto error = faultFor("SCStream.stopCapture", display);
    {
        std::lock_guard lock(mutex_);
        auto found = streams_.find(stream);
        if (!error && (found == streams_.end() || found->second.record.state != StreamState::running)) {
            error = ScreenCaptureError(ScreenCaptureErrorCode::attemptToStopStreamState,
                                       describe(ScreenCaptureErrorCode::attemptToStopStreamState));
        }
        if (!error) {
            found->second.record.state = StreamState::stopped;
            updateTickingLocked();
            if (holdStops_) {
                found->second.heldStop = std::move(completion);
                return;
            }
        }
    }
    // A null error here reports success.
    post([completion = std::move(completion), error = std::move(error)] {
        if (completion) completion(error);
    });
}

// The record stays, so streams() and stream() still report it with released set.
void SimulatedScreenCapture::release(uint64_t stream) {
    std::lock_guard lock(mutex_);
    if (auto found = streams_.find(stream); found != streams_.end()) found->second.record.released = true;
}

void SimulatedScreenCapture::setPermitted(bool permitted) {
    std::lock_guard lock(mutex_);
    permitted_ = permitted;
}

void SimulatedScreenCapture::holdStarts(bool hold) {
    std::lock_guard lock(mutex_);
    holdStarts_ = hold;
}

// Returns false when the stream has no held start; otherwise the start completes exactly as an
// unheld one would.
bool SimulatedScreenCapture::releaseStart(uint64_t stream) {
    ScreenCaptureCompletion completion;
    {
        std::lock_guard lock(mutex_);
        auto found = streams_.find(stream);
        if (found == streams_.end() || !found->second.heldStart) return false;
        completion = std::move(found->second.heldStart);
        found->second.heldStart = nullptr;
    }
    post(startDelivery(stream, std::move(completion)));
    return true;
}

void SimulatedScreenCapture::holdStops(bool hold) {
    std::lock_guard lock(mutex_);
    holdStops_ = hold;
}

bool SimulatedScreenCapture::releaseStop(uint64_t stream) {
    ScreenCaptureCompletion completion;
    {
        std::lock_guard lock(mutex_);
        auto found = streams_.find(stream);
        if (found == streams_.end() || !found->second.heldStop) return false;
        completion = std::move(found->second.heldStop);
        found->second.heldStop = nullptr;
    }
    // A released stop always reports success; the stream was already stopped when the stop was
    // held.
    post([completion = std::move(completion)] { completion(std::nullopt); });
    return true;
}

std::vector<SimulatedScreenCapture::StreamRecord> SimulatedScreenCapture::streams() const {
    std::lock_guard lock(mutex_);
    std::vector<StreamRecord> records;
    for (const auto& [number, stream] : streams_) records.push_back(stream.record);
    return records;
}

std::optional<SimulatedScreenCapture::StreamRecord> SimulatedScreenCapture::stream(uint64_t number) const {
    std::lock_guard lock(mutex_);
    auto found = streams_.find(number);
    if (found == streams_.end()) return std::nullopt;
    return found->second.record;
}

std::vector<uint64_t> SimulatedScreenCapture::runningStreams() const {
    std::lock_guard lock(mutex_);
    std::vector<uint64_t> numbers;
    for (const auto& [number, stream] : streams_) {
        if (stream.record.state == StreamState::running) numbers.push_back(number);
    }
    return numbers;
}

// Throws for an unknown stream. Each call counts a frame, so the first frame is number 1 at time
// 1/30 s. Sides are clamped to 1..4096, so a width of 0 becomes 1 and 5000 becomes 4096, and every
// pixel has the same colour.
SampleBuffer SimulatedScreenCapture::makeFrame(uint64_t stream, FrameStatus status) {
    DisplayID display = kNullDisplay;
    int64_t frameNumber = 0;
    StreamConfiguration configuration;
    {
        std::lock_guard lock(mutex_);
        auto found = streams_.find(stream);
        if (found == streams_.end()) throw std::invalid_argument("No simulated stream #" + std::to_string(stream));
        StreamRecord& record = found->second.record;
        display = record.filter.display;
        configuration = record.configuration;
        frameNumber = ++record.framesProduced;
    }
    SampleBuffer buffer;
    buffer.attachments = std::vector<SampleAttachments>{
        SampleAttachments{{std::string(kFrameStatusAttachment), static_cast<int64_t>(status)}}};
    buffer.presentationTime = CaptureTime{.value = frameNumber, .timescale = 30};
    auto image = std::make_shared<FrameImage>();
    image->width = std::clamp<int64_t>(configuration.width, 1, kMaxFrameSide);
    image->height = std::clamp<int64_t>(configuration.height, 1, kMaxFrameSide);
    // The clamp bounds this at 4096 × 4096 pixels.
    image->pixels.assign(static_cast<size_t>(image->width * image->height), frameColour(display, frameNumber));
    image->caption = kFrameCaption;
    buffer.image = std::move(image);
    return buffer;
}

// Returns false unless the stream is running. Outputs are copied under the lock and dispatched
// outside it, each on its own queue or else through post(). With anyOutput every output gets the
// buffer tagged with the given type; otherwise only outputs of that type do.
bool SimulatedScreenCapture::deliverTo(uint64_t stream, const SampleBuffer& buffer, StreamOutputType type,
                                       bool anyOutput) {
    std::vector<Output> outputs;
    {
        std::lock_guard lock(mutex_);
        auto found = streams_.find(stream);
        if (found == streams_.end() || found->second.record.state != StreamState::running) return false;
        outputs = found->second.outputs;
    }
    for (const auto& output : outputs) {
        if (!anyOutput && output.type != type) continue;
        // Each task holds its own copy of the buffer and handler.
        auto task = [handler = output.handler, buffer, type] {
            if (handler) handler(buffer, type);
        };
        if (output.queue) {
            output.queue(std::move(task));
        } else {
            post(std::move(task));
        }
    }
    return true;
}

bool SimulatedScreenCapture::deliver(uint64_t stream, SampleBuffer buffer, StreamOutputType type) {
    return deliverTo(stream, buffer, type, true);
}

// Runs on each tick over a snapshot of the running streams. A stream whose display can no longer
// be shared is stopped with noCaptureSource instead of getting a frame; the others get a new frame
// on their screen outputs only.
void SimulatedScreenCapture::produceFrames(FrameStatus status) {
    std::vector<std::pair<uint64_t, DisplayID>> running;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [number, stream] : streams_) {
            if (stream.record.state == StreamState::running) running.emplace_back(number, stream.record.filter.display);
        }
    }
    for (const auto& [number, display] : running) {
        if (!isShareable(display)) {
            stopWithError(number, ScreenCaptureError(ScreenCaptureErrorCode::noCaptureSource,
                                                     describe(ScreenCaptureErrorCode::noCaptureSource)));
            continue;
        }
        deliverTo(number, makeFrame(number, status), StreamOutputType::screen, false);
    }
}

// Returns false unless the stream is running. The state is set to stopped and ticking updated
// before the stop handler is posted, so no further frames reach the stream.
bool SimulatedScreenCapture::stopWithError(uint64_t stream, ScreenCaptureError error) {
    StreamStopHandler delegate;
    {
        std::lock_guard lock(mutex_);
        auto found = streams_.find(stream);
        if (found == streams_.end() || found->second.record.state != StreamState::running) return false;
        found->second.record.state = StreamState::stopped;
        delegate = found->second.delegate;
        updateTickingLocked();
    }
    post([delegate = std::move(delegate), error = std::move(error)] {
        if (delegate) delegate(error);
    });
    return true;
}

}  // namespace lumenta
