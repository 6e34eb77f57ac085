#pragma once

#include <QObject>
#include <QPointer>

class QGraphicsOpacityEffect;
class QVariantAnimation;
class QWidget;

namespace lumenta {

// Shows and hides a banner over the detail column, and brings in the new
// message of a banner that is already shown. With animation on, the banner's
// content moves in from the top edge while it fades in (a critically damped
// spring of response 0.25 s), and leaves the same way; the banner's height
// follows the content, so what lies below moves with it. Without animation it
// simply appears or goes. The motion is only a look: the banner's logical
// state changes at once, so no command waits for it.
//
// The banner starts hidden. Its widgets go into `content()`, one container with
// a layout of its own that the banner holds: while the banner moves, the motion
// places that container, at its own full height, and the banner shows the part
// of it that falls inside its height. The container's layout keeps placing what
// it holds at every frame, so nested layouts and later text changes follow.
class BannerReveal final : public QObject {
    Q_OBJECT
public:
    static constexpr double kResponse = 0.25;

    // `banner` must have no layout yet: the reveal gives it one holding content().
    explicit BannerReveal(QWidget* banner);
    // The container of the banner's widgets: give it the banner's layout.
    QWidget* content() const { return content_; }
    // Nothing happens when the banner is already in that state.
    void setShown(bool shown);
    bool isShown() const { return shown_; }
    // The banner now says something else: a shown banner brings it in anew.
    void replaced();
    bool isMoving() const;
    // The motion (progress 0 to 1), for tests that step through it.
    QVariantAnimation* motion() const { return motion_; }
    // The banner's opacity now (1 at rest).
    double opacity() const { return current_.opacity; }

private:
    // Shares of the content's full height: how much of the banner shows, and
    // how far its content sits above the banner's top edge (-1 to 0).
    struct Frame {
        double height = 0;
        double offset = -1;
        double opacity = 0;
    };
    void moveTo(const Frame& from, const Frame& to);
    void step(double progress);
    void apply(const Frame& frame);
    void settle();
    int contentWidth() const;
    int contentHeight() const;

    QPointer<QWidget> banner_;
    QWidget* content_;
    QVariantAnimation* motion_;
    QGraphicsOpacityEffect* fade_;
    Frame from_;
    Frame to_;
    Frame current_;
    bool shown_ = false;
};

}  // namespace lumenta
