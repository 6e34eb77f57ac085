#pragma once

#include "Platform/WindowServer.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lumenta {

// Hands a task to a queue that runs it later, in the order given; callable from
// any thread. The main queue runs its tasks on the app's main thread.
using CaptureQueue = std::function<void(std::function<void()>)>;

// A screen that can be captured, with its size in points as the capture service
// reports it.
struct ShareableDisplay {
    DisplayID displayID = kNullDisplay;
    int64_t width = 0;
    int64_t height = 0;
    friend bool operator==(const ShareableDisplay&, const ShareableDisplay&) = default;
};

// A running application whose windows can be captured or left out.
struct ShareableApplication {
    int32_t processID = 0;
    std::string bundleIdentifier;
    std::string applicationName;
    friend bool operator==(const ShareableApplication&, const ShareableApplication&) = default;
};

struct ShareableContent {
    std::vector<ShareableDisplay> displays;
    std::vector<ShareableApplication> applications;
    friend bool operator==(const ShareableContent&, const ShareableContent&) = default;
};

// What a stream shows: one display without the windows of some applications,
// except the windows listed (by window number).
struct ContentFilter {
    DisplayID display = kNullDisplay;
    std::vector<ShareableApplication> excludedApplications;
    std::vector<uint32_t> exceptingWindows;
    friend bool operator==(const ContentFilter&, const ContentFilter&) = default;
};

// A time as a rational number of seconds: value ÷ timescale.
struct CaptureTime {
    int64_t value = 0;
    int32_t timescale = 0;
    friend bool operator==(const CaptureTime&, const CaptureTime&) = default;
};

struct StreamConfiguration {
    // Size of the frames delivered, in pixels.
    int64_t width = 0;
    int64_t height = 0;
    // At most one frame per this interval; zero means as fast as the screen changes.
    CaptureTime minimumFrameInterval;
    // How many frames the stream may keep in flight.
    int64_t queueDepth = 0;
    bool showsCursor = false;
    bool capturesAudio = false;
    friend bool operator==(const StreamConfiguration&, const StreamConfiguration&) = default;
};

enum class StreamOutputType : int64_t { screen = 0, audio = 1, microphone = 2 };

// How a delivered frame relates to the screen.
enum class FrameStatus : int64_t { complete = 0, idle = 1, blank = 2, suspended = 3, started = 4, stopped = 5 };

// The value under kFrameStatusAttachment is the frame's status as an integer.
inline constexpr std::string_view kFrameStatusAttachment = "SCStreamFrameInfoStatus";
using AttachmentValue = std::variant<int64_t, double, std::string>;
using SampleAttachments = std::map<std::string, AttachmentValue, std::less<>>;

// A picture, row by row, each pixel 0xAARRGGBB.
struct FrameImage {
    int64_t width = 0;
    int64_t height = 0;
    std::vector<uint32_t> pixels;
    // A line the picture carries over it when it stands in for a real capture;
    // empty for a real one.
    std::string caption;
    friend bool operator==(const FrameImage&, const FrameImage&) = default;
};

// One buffer a stream delivers.
struct SampleBuffer {
    bool isValid = true;
    // The per-sample attachment dictionaries; absent when the buffer has none.
    std::optional<std::vector<SampleAttachments>> attachments;
    CaptureTime presentationTime;
    // Shared between copies; absent for a buffer without a picture.
    std::shared_ptr<const FrameImage> image;
};

// Codes of the capture service's errors.
namespace ScreenCaptureErrorCode {
inline constexpr int64_t userDeclined = -3801;
inline constexpr int64_t failedToStart = -3802;
inline constexpr int64_t attemptToStartStreamState = -3807;
inline constexpr int64_t attemptToStopStreamState = -3808;
inline constexpr int64_t internalError = -3811;
inline constexpr int64_t noCaptureSource = -3815;
}  // namespace ScreenCaptureErrorCode

// An error of the capture service; what() is its localized description.
class ScreenCaptureError : public std::exception {
public:
    ScreenCaptureError(int64_t code, std::string description) : code_(code), description_(std::move(description)) {}

    int64_t code() const noexcept { return code_; }
    const char* what() const noexcept override { return description_.c_str(); }

    friend bool operator==(const ScreenCaptureError& a, const ScreenCaptureError& b) noexcept {
        return a.code_ == b.code_ && a.description_ == b.description_;
    }

private:
    int64_t code_;
    std::string description_;
};

// Called once with the outcome of an asynchronous call: no error on success.
using ScreenCaptureCompletion = std::function<void(std::optional<ScreenCaptureError> error)>;
// The content on success (error absent), or the error.
using ShareableContentCompletion =
    std::function<void(ShareableContent content, std::optional<ScreenCaptureError> error)>;
using SampleHandler = std::function<void(const SampleBuffer& buffer, StreamOutputType type)>;
// The stream's delegate: told when the stream stops by itself with an error.
using StreamStopHandler = std::function<void(const ScreenCaptureError& error)>;

// One capture stream. Completions and the stop notification may arrive on any
// thread; sample buffers arrive on the queue given with their output.
class ScreenCaptureStream {
public:
    virtual ~ScreenCaptureStream() = default;

    // Delivers the stream's buffers of `type` to `handler` on `queue`. Throws
    // ScreenCaptureError.
    virtual void addStreamOutput(StreamOutputType type, SampleHandler handler, CaptureQueue queue) = 0;
    virtual void startCapture(ScreenCaptureCompletion completion) = 0;
    virtual void stopCapture(ScreenCaptureCompletion completion) = 0;
};

// The screen capture service: which displays and applications can be captured,
// and streams of one display.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // Completes on any thread.
    virtual void getShareableContent(bool excludingDesktopWindows, bool onScreenWindowsOnly,
                                     ShareableContentCompletion completion) = 0;
    // A stream that has not started yet; `didStopWithError` is its delegate.
    virtual std::shared_ptr<ScreenCaptureStream> makeStream(ContentFilter filter, StreamConfiguration configuration,
                                                            StreamStopHandler didStopWithError) = 0;
};

}  // namespace lumenta
