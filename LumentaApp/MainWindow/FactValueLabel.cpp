#include "LumentaApp/MainWindow/FactValueLabel.h"

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>

namespace lumenta {
namespace {

// Room for a few characters on each side of the "…".
constexpr int kMinimumWidth = 80;

}  // namespace

FactValueLabel::FactValueLabel(const QString& value, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setValue(value);
}

void FactValueLabel::setValue(const QString& value) {
    if (value == value_ && !text().isEmpty() == !value.isEmpty()) return;
    value_ = value;
    setAccessibleName(value_);
    updateGeometry();
    fit();
}

QSize FactValueLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    return {metrics.horizontalAdvance(value_) + margins.left() + margins.right() + 2,
            metrics.height() + margins.top() + margins.bottom()};
}

QSize FactValueLabel::minimumSizeHint() const {
    const QSize full = sizeHint();
    return {std::min(full.width(), kMinimumWidth), full.height()};
}

void FactValueLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void FactValueLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        fit();
    }
}

void FactValueLabel::fit() {
    const QFontMetrics metrics(font());
    const int room = contentsRect().width() - 2;
    const bool fits = room >= metrics.horizontalAdvance(value_) || !isVisible();
    const QString shown = fits ? value_ : metrics.elidedText(value_, Qt::ElideMiddle, std::max(room, 0));
    if (text() != shown) setText(shown);
    const QString tip = shown == value_ ? QString() : value_;
    if (toolTip() != tip) setToolTip(tip);
}

}  // namespace lumenta
