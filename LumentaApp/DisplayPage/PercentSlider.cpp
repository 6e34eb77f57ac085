#include "LumentaApp/DisplayPage/PercentSlider.h"

#include "LumentaApp/DisplayPage/PageText.h"
#include "LumentaApp/Kit/CommittingSlider.h"
#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/KitAccessibility.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"
#include "LumentaApp/Kit/SymbolView.h"
#include "LumentaApp/Kit/ValueWidth.h"

#include <QHBoxLayout>
#include <QSignalBlocker>

#include <cmath>

namespace lumenta {

PercentSlider::PercentSlider(MainQueue& queue, bool suns, QWidget* parent) : QWidget(parent) {
    setMinimumWidth(260);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto sun = [&](const char* name) {
        auto* view = new SymbolView(QString::fromLatin1(name), 14, this);
        view->setTone(Look::Tone::secondary);
        KitAccessibility::markDecorative(view);
        return view;
    };
    if (suns) line->addWidget(sun("sun.min"));
    slider_ = new CommittingSlider(queue, this);
    line->addWidget(slider_, 1);
    if (suns) line->addWidget(sun("sun.max"));
    percent_ = new ElidedLabel({}, this);
    percent_->setTone(Look::Tone::secondary);
    percent_->setMaximumLines(1);
    percent_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    percent_->setObjectName("percent");
    // As wide as "100%" in the label's font: a desktop font larger than the
    // kit's would otherwise cut it to "10…".
    ValueWidth::hold(percent_, ValueWidth::widestPercent());
    line->addWidget(percent_);
    connect(slider_, &CommittingSlider::valueEdited, this, [this](double value) {
        // A change away from the committed value waits for its delayed commit;
        // one back to it (or a drag, which commits as it ends) does not.
        keyPending_ = !slider_->isEditing() && !slider_->isSliderDown() &&
                      std::abs(value - slider_->committedValue()) > metrics::kSliderCommitTolerance;
        showPercent(value);
    });
    connect(slider_, &CommittingSlider::commit, this, [this](double value) {
        // The owner answers with the value it now holds, which the slider then shows
        // even when it equals the one bound before (a refused change springs back).
        keyPending_ = false;
        bound_.reset();
        emit commit(value);
    });
}

void PercentSlider::show(double value, double committed) {
    const QSignalBlocker blocker(slider_);
    slider_->setCommittedValue(committed);
    // The thumb follows the bound value only when it changes, and never while a
    // person's change is on its way: a republished value must not undo a key step.
    if (bound_ == value || slider_->isEditing() || keyPending_) return;
    bound_ = value;
    slider_->setDoubleValue(value);
    showPercent(slider_->doubleValue());
}

QString PercentSlider::percentText() const { return percent_->text(); }

void PercentSlider::setAccessibleLabel(const QString& label) { slider_->setAccessibleName(label); }

void PercentSlider::showPercent(double value) {
    const int64_t n = PageText::percent(value);
    const QString text = QStringLiteral("%1%").arg(n);
    if (percent_->text() == text) return;
    percent_->setText(text);
    slider_->setAccessibleDescription(QStringLiteral("%1 percent").arg(n));
}

}  // namespace lumenta
