#include "LumentaApp/DisplayPage/LabeledRow.h"

#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/MenuPicker.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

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
    holdTitle();
    texts->addWidget(title_);
    texts->addWidget(detail_);
    line->addLayout(texts, 1);
    // The title (and its line) sit level with the controls, however tall those are.
    line->setAlignment(texts, Qt::AlignVCenter);
    controls_ = new QHBoxLayout;
    controls_->setSpacing(10);
    line->addLayout(controls_, 0);
}

void LabeledRow::setTitle(const QString& title) {
    if (title == title_->text()) return;
    title_->setText(title);
    holdTitle();
}

void LabeledRow::holdTitle() {
    // A short title keeps its whole width beside wide controls; a long one
    // (past kTitleRoom) may elide.
    const int width = QFontMetrics(title_->font()).horizontalAdvance(title_->text()) + 2;
    title_->setMinimumWidth(std::min(width, kTitleRoom));
}

void LabeledRow::setDetail(const QString& text, const QColor& colour) {
    detail_->setText(text);
    // Compared first: a refresh with the same line repaints nothing.
    if (colour != detailColour_) {
        detailColour_ = colour;
        if (colour.isValid()) detail_->setColour(colour);
        else detail_->setTone(Look::Tone::secondary);
    }
    detail_->setVisible(!text.isEmpty());
}

// Whether the row itself is on screen does not matter.
QString LabeledRow::detail() const { return detail_->isHidden() ? QString() : detail_->text(); }

void LabeledRow::addControl(QWidget* control, int stretch) {
    MenuPicker::labelInRow(control, title_);
    controls_->addWidget(control, stretch, Qt::AlignVCenter);
    added_.emplace_back(control);
    control->installEventFilter(this);
    followControls();
}

bool LabeledRow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::ShowToParent:
    case QEvent::HideToParent: followControls(); break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void LabeledRow::followControls() {
    // Enabled states relative to the row: a disabled row dims everything anyway.
    bool anyShown = false;
    bool anyEnabled = false;
    for (const QPointer<QWidget>& control : added_) {
        if (!control || control->isHidden()) continue;
        anyShown = true;
        anyEnabled = anyEnabled || control->isEnabledTo(this);
    }
    const bool enabled = !anyShown || anyEnabled;
    for (ElidedLabel* text : {title_, detail_})
        if (text->isEnabledTo(this) != enabled) text->setEnabled(enabled);
}

}  // namespace lumenta
