/*
 * Paints a one-pixel horizontal line at half the widget's height, kDividerInset in from each end,
 * in the palette's primary colour at low opacity. Its size hint leaves the inset on every side
 * plus the line itself.
 */
#include "LumentaApp/Kit/Divider.h"

#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"

#include <QPainter>

namespace lumenta {
namespace {
constexpr double kLineOpacity = 0.12;
}

Divider::Divider(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

QSize Divider::sizeHint() const { return {2 * metrics::kDividerInset + 1, 2 * metrics::kDividerInset + 1}; }

void Divider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int inset = metrics::kDividerInset;
    // The width is clamped at 0, so a widget narrower than both insets draws nothing.
    painter.fillRect(QRect(inset, height() / 2, std::max(width() - 2 * inset, 0), 1),
                     Look::primary(palette(), kLineOpacity));
}

}  // namespace lumenta
