#pragma once

#include "LumentaApp/State/MainQueue.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace lumenta {

// The panel that drops down under the status item: a frameless, always-on-top
// window shown without activating the app, with rounded corners and an edge
// that shows over light and dark windows alike. It hosts the content it is given and follows that content's size;
// each size change re-anchors it through `onResize`.
class FloatingPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kCornerRadius = 12;

    explicit FloatingPanel(MainQueue& queue, QWidget* parent = nullptr);

    // The content fills the panel; the panel takes it over and sizes itself to
    // the content's size hint, then follows it.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    // The content asks for a size: rounded up to whole pixels; nothing for an
    // empty, invalid or repeated size. Applied on the next turn of the main
    // queue, and only the last of several sizes asked for in one turn.
    void contentSizeChanged(const QSizeF& size);
    QSize targetSize() const { return targetSize_; }
    // Called after the panel changed its own size.
    std::function<void()> onResize;

    // Puts the panel under the item's frame on the item's screen; without a
    // frame (a tray that reports none) under the cursor. The place anchored to is kept.
    void anchorUnder(const std::optional<QRect>& itemFrame);
    // Places the panel again after it changed size or the screens changed:
    // under the item's frame when it has one, else where it was anchored (the
    // pointer has moved since, often over the panel itself). The panel stays
    // inside the screen's available geometry and off the item: where its
    // content is taller than the room, it is as tall as the room and the
    // content scrolls.
    void keepAnchored(const std::optional<QRect>& itemFrame);
    // Where the panel goes now: its anchor, the content's size and the screen.
    QRect placement() const;
    // Shows the panel in front and makes it the key window.
    void present();

    // Whether translucent windows are blended (a compositor runs). Without it
    // the corners outside the rounded outline would show black, so the panel
    // is cut to its outline instead; asked each time the panel shows.
    std::function<bool()> isCompositing;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void followContent();
    void cutToOutline();

    MainQueue& queue_;
    QPointer<QWidget> content_;
    QWidget* border_ = nullptr;
    QSize targetSize_;
    std::optional<QRect> anchor_;
    bool cut_ = false;
};

}  // namespace lumenta
