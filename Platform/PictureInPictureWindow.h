#pragma once

#include "Platform/ScreenCapture.h"
#include "Platform/WindowServer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace lumenta {

// Window style bits.
namespace WindowStyle {
inline constexpr uint64_t titled = 1u << 0;
inline constexpr uint64_t closable = 1u << 1;
inline constexpr uint64_t miniaturizable = 1u << 2;
inline constexpr uint64_t resizable = 1u << 3;
}  // namespace WindowStyle

// Window levels: floating windows stay above normal ones.
namespace WindowLevel {
inline constexpr int64_t normal = 0;
inline constexpr int64_t floating = 3;
}  // namespace WindowLevel

// How a window behaves across spaces.
namespace WindowCollectionBehavior {
inline constexpr uint64_t canJoinAllSpaces = 1u << 0;
inline constexpr uint64_t fullScreenAuxiliary = 1u << 8;
}  // namespace WindowCollectionBehavior

struct PictureInPictureWindowOptions {
    // Content rectangle in points; with `centred` only its size matters.
    DesktopRect contentRect;
    uint64_t styleMask = 0;
    // Drawn into a buffer, and made at once rather than on first show.
    bool buffered = true;
    bool deferred = false;
    std::string title;
    int64_t level = WindowLevel::normal;
    // A closed window can be closed again or inspected; its owner lets it go.
    bool releasedWhenClosed = false;
    // Resizing keeps width : height at this ratio.
    int64_t aspectWidth = 0;
    int64_t aspectHeight = 0;
    uint64_t collectionBehavior = 0;
    bool centred = true;
    friend bool operator==(const PictureInPictureWindowOptions&, const PictureInPictureWindowOptions&) = default;
};

// The renderer behind the window's video layer.
enum class VideoRendererStatus : int64_t { unknown = 0, rendering = 1, failed = 2 };

// A small floating window that shows a live picture: its content is a video
// layer on a black background that fits each frame inside its bounds (letterboxed,
// never cropped or stretched). Made hidden; used on the main thread only.
class PictureInPictureWindow {
public:
    virtual ~PictureInPictureWindow() = default;

    // Told when the window is about to close, by the user or by close() (the
    // window's delegate); an empty handler tells nobody.
    virtual void setCloseHandler(std::function<void()> handler) = 0;
    // Brings the window to the front and gives it the keyboard.
    virtual void makeKeyAndOrderFront() = 0;
    virtual void close() = 0;

    // The video layer's renderer.
    virtual VideoRendererStatus rendererStatus() = 0;
    // Drops what is queued and clears a failure.
    virtual void flushRenderer() = 0;
    virtual bool isReadyForMoreMediaData() = 0;
    virtual void enqueue(const SampleBuffer& buffer) = 0;
};

// Makes picture-in-picture windows; the app's implementation makes real windows.
class PictureInPictureWindowFactory {
public:
    virtual ~PictureInPictureWindowFactory() = default;

    virtual std::shared_ptr<PictureInPictureWindow> makeWindow(const PictureInPictureWindowOptions& options) = 0;
};

}  // namespace lumenta
