#include "LumentaApp/Kit/SegmentedControl.h"

#include "LumentaApp/Kit/ChipButton.h"

#include <QHBoxLayout>

namespace lumenta {
namespace {
constexpr int kSegmentGap = 2;
}

SegmentedControl::SegmentedControl(const QStringList& titles, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSegmentGap);
    setTitles(titles);
}

void SegmentedControl::setTitles(const QStringList& titles) {
    // The same titles keep their segments, the selection and the focus.
    QStringList shown;
    for (const ChipButton* segment : segments_) shown << segment->text();
    if (shown == titles) return;
    for (ChipButton* old : segments_) old->deleteLater();
    segments_.clear();
    for (int i = 0; i < titles.size(); ++i) {
        auto* segment = new ChipButton(titles[i], this);
        segment->setObjectName(QStringLiteral("segment:%1").arg(i));
        segment->setTextStyle(textStyle_);
        connect(segment, &QAbstractButton::clicked, this, [this, i] { clicked(i); });
        layout()->addWidget(segment);
        segments_.append(segment);
    }
    selected_ = -1;
}

int SegmentedControl::count() const { return static_cast<int>(segments_.size()); }

ChipButton* SegmentedControl::segment(int index) const {
    return index >= 0 && index < count() ? segments_[index] : nullptr;
}

void SegmentedControl::setTextStyle(Look::TextStyle style) {
    textStyle_ = style;
    for (ChipButton* segment : segments_) segment->setTextStyle(style);
}

void SegmentedControl::setSelectedIndex(int index) {
    selected_ = index >= 0 && index < count() ? index : -1;
    for (int i = 0; i < count(); ++i) segments_[i]->setActive(i == selected_);
}

void SegmentedControl::clicked(int index) {
    if (index == selected_) return;
    setSelectedIndex(index);
    emit picked(index);
}

}  // namespace lumenta
