#include "LumentaApp/MainWindow/BannerReveal.h"

#include "LumentaApp/Kit/Animation.h"
#include "LumentaApp/Kit/Spring.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

namespace lumenta {

BannerReveal::BannerReveal(QWidget* banner)
    : QObject(banner),
      banner_(banner),
      content_(new QWidget(banner)),
      motion_(new QVariantAnimation(this)),
      fade_(new QGraphicsOpacityEffect(banner)) {
    Q_ASSERT(!banner->layout());
    content_->setObjectName(QStringLiteral("bannerContent"));
    auto* holder = new QVBoxLayout(banner);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->setSpacing(0);
    holder->addWidget(content_);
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
    // Shown first: a hidden banner's content has no size to measure.
    banner_->setVisible(true);
    step(0);
    motion_->start();
}

void BannerReveal::step(double progress) {
    const auto mix = [progress](double a, double b) { return a + (b - a) * progress; };
    apply({mix(from_.height, to_.height), mix(from_.offset, to_.offset), mix(from_.opacity, to_.opacity)});
}

int BannerReveal::contentWidth() const {
    const QWidget* column = banner_->parentWidget();
    return column ? column->contentsRect().width() : banner_->width();
}

int BannerReveal::contentHeight() const {
    return content_->hasHeightForWidth() ? content_->heightForWidth(contentWidth()) : content_->sizeHint().height();
}

void BannerReveal::apply(const Frame& frame) {
    current_ = frame;
    const int full = contentHeight();
    const int height = static_cast<int>(std::lround(frame.height * full));
    const int offset = static_cast<int>(std::lround(frame.offset * full));
    // While it moves, the banner's own layout stands still and the content is
    // placed by hand: at its full height, `offset` above the top edge (a layout
    // places nothing above its rectangle); the banner shows what of it falls
    // inside its own height. The content's layout places its widgets, nested
    // layouts included, whenever the content's size or text changes.
    banner_->layout()->setEnabled(false);
    banner_->setMaximumHeight(std::max(height, 0));
    content_->setGeometry(0, offset, contentWidth(), full);
    fade_->setOpacity(frame.opacity);
}

void BannerReveal::settle() {
    if (!banner_) return;
    current_ = shown_ ? Frame{1, 0, 1} : Frame{};
    fade_->setEnabled(false);
    fade_->setOpacity(1);
    banner_->setMaximumHeight(QWIDGETSIZE_MAX);
    banner_->layout()->setEnabled(true);
    banner_->layout()->invalidate();
    if (banner_->isHidden() == shown_) banner_->setVisible(shown_);
}

}  // namespace lumenta
