#include "LumentaApp/MainWindow/BannerReveal.h"

#include "LumentaApp/DisplayPage/Spring.h"
#include "LumentaApp/Kit/Animation.h"

#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

namespace lumenta {

BannerReveal::BannerReveal(QWidget* banner)
    : QObject(banner), banner_(banner), motion_(new QVariantAnimation(this)), fade_(new QGraphicsOpacityEffect(banner)) {
    Q_ASSERT(banner->layout());
    base_ = banner->layout()->contentsMargins();
    // A banner starts hidden, until there is something to show.
    banner->hide();
    // Drawn through the effect only while it moves.
    fade_->setEnabled(false);
    banner->setGraphicsEffect(fade_);
    Spring::apply(*motion_, kResponse);
    motion_->setStartValue(0.0);
    motion_->setEndValue(1.0);
    connect(motion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { step(value.toDouble()); });
    connect(motion_, &QVariantAnimation::finished, this, &BannerReveal::settle);
}

bool BannerReveal::isMoving() const { return motion_->state() == QAbstractAnimation::Running; }

void BannerReveal::setShown(bool shown) {
    if (!banner_ || shown == shown_) return;
    shown_ = shown;
    // From wherever a motion the other way had got to; the content stays
    // flush with the banner's bottom edge, so it moves in from the top.
    const double height = banner_->isVisible() ? current_.height : 0;
    moveTo({height, height - 1, banner_->isVisible() ? current_.opacity : 0}, shown ? Frame{1, 0, 1} : Frame{});
}

void BannerReveal::replaced() {
    if (!banner_ || !shown_ || !banner_->isVisible()) return;
    // The new message comes in from the top edge, fading in, at its own height.
    moveTo({1, -1, 0}, {1, 0, 1});
}

void BannerReveal::moveTo(const Frame& from, const Frame& to) {
    motion_->stop();
    from_ = from;
    to_ = to;
    if (!Animation::enabled() || !banner_->window()->isVisible()) {
        settle();
        return;
    }
    fade_->setEnabled(true);
    step(0);
    banner_->setVisible(true);
    motion_->start();
}

void BannerReveal::step(double progress) {
    const auto mix = [progress](double a, double b) { return a + (b - a) * progress; };
    apply({mix(from_.height, to_.height), mix(from_.offset, to_.offset), mix(from_.opacity, to_.opacity)});
}

int BannerReveal::contentHeight() const {
    QLayout* layout = banner_->layout();
    const QMargins now = layout->contentsMargins();
    const QWidget* column = banner_->parentWidget();
    const int width = column ? column->contentsRect().width() : banner_->width();
    const int measured = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    return measured - now.top() - now.bottom() + base_.top() + base_.bottom();
}

void BannerReveal::apply(const Frame& frame) {
    current_ = frame;
    const int full = contentHeight();
    const int height = static_cast<int>(std::lround(frame.height * full));
    const int offset = static_cast<int>(std::lround(frame.offset * full));
    // The content keeps its full height, `offset` above the banner's top edge.
    const int top = base_.top() + offset;
    banner_->layout()->setContentsMargins(base_.left(), top, base_.right(), height - full - offset + base_.bottom());
    banner_->setMaximumHeight(std::max(height, 0));
    fade_->setOpacity(frame.opacity);
}

void BannerReveal::settle() {
    if (!banner_) return;
    current_ = shown_ ? Frame{1, 0, 1} : Frame{};
    fade_->setEnabled(false);
    fade_->setOpacity(1);
    banner_->layout()->setContentsMargins(base_);
    banner_->setMaximumHeight(QWIDGETSIZE_MAX);
    if (banner_->isHidden() == shown_) banner_->setVisible(shown_);
}

}  // namespace lumenta
