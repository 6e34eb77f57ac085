#pragma once

#include <QObject>
#include <QPointer>

class QVariantAnimation;
class QWidget;

namespace lumenta {

// Shows and hides a banner over the detail column. With animation on it slides
// in (its height grows from nothing) and out; without, it simply appears or
// goes. The slide is only a look: the banner's logical state changes at once,
// so no command waits for it.
class BannerReveal final : public QObject {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 220;

    explicit BannerReveal(QWidget* banner);
    // Nothing happens when the banner is already in that state.
    void setShown(bool shown);
    bool isShown() const { return shown_; }
    bool isSliding() const;

private:
    void settle();

    QPointer<QWidget> banner_;
    QVariantAnimation* slide_;
    bool shown_ = false;
};

}  // namespace lumenta
