#pragma once

#include "Platform/PictureInPictureWindow.h"

#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace lumenta {

// The picture-in-picture window as a floating top-level Qt window: a black view
// that shows the latest frame fitted inside it (letterboxed, never cropped or
// stretched), kept at the captured display's aspect ratio when resized, and made
// no larger than the screen it opens on; a frame's caption is drawn at the
// foot of the picture. Frames
// may be handed in from any thread; they are drawn on the main thread. Made
// hidden; everything but enqueue and the renderer calls is for the main thread.
class QtPictureInPictureWindow final : public PictureInPictureWindow {
public:
    explicit QtPictureInPictureWindow(const PictureInPictureWindowOptions& options);
    ~QtPictureInPictureWindow() override;
    QtPictureInPictureWindow(const QtPictureInPictureWindow&) = delete;
    QtPictureInPictureWindow& operator=(const QtPictureInPictureWindow&) = delete;

    void setCloseHandler(std::function<void()> handler) override;
    void makeKeyAndOrderFront() override;
    void close() override;

    VideoRendererStatus rendererStatus() override;
    void flushRenderer() override;
    bool isReadyForMoreMediaData() override;
    void enqueue(const SampleBuffer& buffer) override;

    // The window itself, for placing and rendering.
    QWidget* widget() const { return view_.data(); }
    // Frames received since the window was made.
    int64_t framesReceived() const { return framesReceived_.load(); }

    // `requested` with its height changed to follow width : height, within sane
    // bounds; `requested` itself when the ratio has an empty side.
    static QSize fittedSize(QSize requested, int64_t aspectWidth, int64_t aspectHeight);
    // `size` scaled down, keeping its shape, until it and a window frame fit in
    // `area`; `size` itself when it fits already.
    static QSize fittedInto(QSize size, QSize area);
    // The same for a known frame.
    static QSize fittedInto(QSize size, QSize area, const QMargins& frame);

private:
    class View;
    struct Shared;

    std::shared_ptr<Shared> shared_;
    QPointer<QWidget> view_;
    std::atomic<int64_t> framesReceived_{0};
};

}  // namespace lumenta
