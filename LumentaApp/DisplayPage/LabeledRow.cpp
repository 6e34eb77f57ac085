#include "LumentaApp/DisplayPage/LabeledRow.h"

#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/Look.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumenta {

LabeledRow::LabeledRow(const QString& title, QWidget* parent) : QWidget(parent) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    title_ = new ElidedLabel(title, this);
    title_->setTextFont(Look::font(Look::TextStyle::body));
    title_->setMaximumLines(1);
    detail_ = new ElidedLabel({}, this);
    detail_->setTextFont(Look::font(Look::TextStyle::caption));
    detail_->setTone(Look::Tone::secondary);
    detail_->setMaximumLines(3);
    detail_->setVisible(false);
    texts->addWidget(title_);
    texts->addWidget(detail_);
    line->addLayout(texts, 1);
    // The title (and its line) sit level with the controls, however tall those are.
    line->setAlignment(texts, Qt::AlignVCenter);
    controls_ = new QHBoxLayout;
    controls_->setSpacing(10);
    line->addLayout(controls_, 0);
}

void LabeledRow::setTitle(const QString& title) { title_->setText(title); }

void LabeledRow::setDetail(const QString& text, const QColor& colour) {
    detail_->setText(text);
    if (colour.isValid()) detail_->setColour(colour);
    else detail_->setTone(Look::Tone::secondary);
    detail_->setVisible(!text.isEmpty());
}

// Whether the row itself is on screen does not matter.
QString LabeledRow::detail() const { return detail_->isHidden() ? QString() : detail_->text(); }

void LabeledRow::addControl(QWidget* control, int stretch) { controls_->addWidget(control, stretch, Qt::AlignVCenter); }

}  // namespace lumenta
