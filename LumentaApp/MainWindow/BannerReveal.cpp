#include "LumentaApp/MainWindow/BannerReveal.h"

#include "LumentaApp/Kit/Animation.h"

#include <QEasingCurve>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

namespace lumenta {

BannerReveal::BannerReveal(QWidget* banner) : QObject(banner), banner_(banner), slide_(new QVariantAnimation(this)) {
    shown_ = !banner->isHidden();
    slide_->setDuration(kDurationMs);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& height) {
        if (banner_) banner_->setMaximumHeight(height.toInt());
    });
    connect(slide_, &QVariantAnimation::finished, this, &BannerReveal::settle);
}

bool BannerReveal::isSliding() const { return slide_->state() == QAbstractAnimation::Running; }

void BannerReveal::setShown(bool shown) {
    if (!banner_ || shown == shown_) return;
    shown_ = shown;
    const bool animate = Animation::enabled() && banner_->window()->isVisible();
    if (!animate) {
        slide_->stop();
        settle();
        return;
    }
    // From wherever a slide in the other direction had got to.
    const int from = banner_->isVisible() ? banner_->height() : 0;
    const int full = banner_->hasHeightForWidth() ? banner_->heightForWidth(banner_->width()) : banner_->sizeHint().height();
    slide_->stop();
    banner_->setMaximumHeight(from);
    banner_->setVisible(true);
    slide_->setStartValue(from);
    slide_->setEndValue(shown ? std::max(full, banner_->sizeHint().height()) : 0);
    slide_->start();
}

void BannerReveal::settle() {
    if (!banner_) return;
    banner_->setMaximumHeight(QWIDGETSIZE_MAX);
    if (banner_->isHidden() == shown_) banner_->setVisible(shown_);
}

}  // namespace lumenta
