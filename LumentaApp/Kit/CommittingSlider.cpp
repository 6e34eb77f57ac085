#include "LumentaApp/Kit/CommittingSlider.h"

#include "LumentaApp/Kit/Metrics.h"
#include "LumentaApp/Kit/WheelGuard.h"

#include <QMouseEvent>
#include <QProxyStyle>

#include <cmath>

namespace lumenta {
namespace {

// A click with the left button puts the thumb where the click is and starts a
// drag there, instead of paging towards it.
class AbsoluteClickStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

CommittingSlider::CommittingSlider(MainQueue& queue, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), queue_(queue) {
    auto* style = new AbsoluteClickStyle();
    style->setParent(this);
    setStyle(style);
    QSlider::setRange(0, metrics::kSliderSteps);
    setSingleStep(metrics::kSliderSteps / 100);
    setPageStep(metrics::kSliderSteps / 10);
    setFocusPolicy(Qt::StrongFocus);
    WheelGuard::guard(this, WheelGuard::Wheel::stepsWhenFocused);
    connect(this, &QAbstractSlider::valueChanged, this, &CommittingSlider::positionChanged);
    connect(this, &QAbstractSlider::sliderPressed, this, &CommittingSlider::beginEditing);
    connect(this, &QAbstractSlider::sliderReleased, this, &CommittingSlider::endEditing);
}

CommittingSlider::~CommittingSlider() { pendingCommit_.cancel(); }

double CommittingSlider::clamped(double value) const {
    if (std::isnan(value)) return minimum_;
    return std::clamp(value, minimum_, maximum_);
}

double CommittingSlider::valueAt(int position) const {
    return minimum_ + (maximum_ - minimum_) * position / metrics::kSliderSteps;
}

int CommittingSlider::positionOf(double value) const {
    const double span = maximum_ - minimum_;
    if (!(span > 0)) return 0;
    const double share = (clamped(value) - minimum_) / span;
    return static_cast<int>(std::lround(share * metrics::kSliderSteps));
}

void CommittingSlider::setDoubleValue(double value) {
    // The thumb stays under the pointer while a person drags it; the drag's
    // commit brings the state and the slider together again.
    if (editing_) return;
    value_ = clamped(value);
    settingFromCode_ = true;
    QSlider::setValue(positionOf(value_));
    settingFromCode_ = false;
}

void CommittingSlider::setValueFromModel(double value) {
    if (editing_ || hasPendingCommit()) return;
    if (bound_ == value) return;
    bound_ = value;
    setDoubleValue(value);
}

void CommittingSlider::editTo(double value) {
    if (editing_) return;
    QSlider::setValue(positionOf(value));
}

void CommittingSlider::setRange(double minimum, double maximum) {
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || minimum > maximum) return;
    minimum_ = minimum;
    maximum_ = maximum;
    setDoubleValue(value_);
}

void CommittingSlider::setCommittedValue(double value) { committed_ = value; }

void CommittingSlider::mousePressEvent(QMouseEvent* event) {
    // Editing starts before the click moves the thumb, so the jump belongs to
    // the drag and is committed with it.
    if (event->button() == Qt::LeftButton && isEnabled()) beginEditing();
    QSlider::mousePressEvent(event);
    if (editing_ && !isSliderDown()) endEditing();
}

void CommittingSlider::mouseReleaseEvent(QMouseEvent* event) {
    QSlider::mouseReleaseEvent(event);
    // A release the slider did not take as the end of a drag still ends editing.
    if (editing_ && !isSliderDown()) endEditing();
}

void CommittingSlider::positionChanged(int position) {
    if (settingFromCode_) return;
    value_ = clamped(valueAt(position));
    emit valueEdited(value_);
    if (editing_ || isSliderDown()) return;
    // The newest change decides: one back to the committed value commits nothing,
    // and no older change may commit after it.
    cancelPendingCommit();
    if (std::abs(value_ - committed_) <= metrics::kSliderCommitTolerance) return;
    const double settled = value_;
    pendingCommit_ = queue_.after(metrics::kSliderCommitDelay, this, [this, settled] {
        pendingCommit_ = {};
        sendCommit(settled);
    });
}

void CommittingSlider::cancelPendingCommit() {
    pendingCommit_.cancel();
    pendingCommit_ = {};
}

void CommittingSlider::sendCommit(double value) {
    bound_.reset();
    emit commit(value);
}

void CommittingSlider::beginEditing() {
    editing_ = true;
    // The drag commits its own end value; an earlier change must not land in the middle of it.
    cancelPendingCommit();
}

void CommittingSlider::endEditing() {
    if (!editing_) return;
    editing_ = false;
    cancelPendingCommit();
    sendCommit(value_);
}

}  // namespace lumenta
