#include "LumentaApp/Kit/Switch.h"

#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/FocusRing.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"

#include <QPainter>

namespace lumenta {

Switch::Switch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    FocusRing::watch();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Switch::sizeHint() const { return {metrics::kSwitchWidth, metrics::kSwitchHeight}; }

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(metrics::kDisabledOpacity);
    const QRectF track((width() - metrics::kSwitchWidth) / 2.0, (height() - metrics::kSwitchHeight) / 2.0,
                       metrics::kSwitchWidth, metrics::kSwitchHeight);
    const QColor on = Brand::accent(palette());
    const QColor trackColour = isChecked() ? on : Look::primary(palette(), isDown() ? 0.28 : 0.18);
    painter.fillPath(Look::capsule(track), trackColour);
    const double inset = 2;
    const double knob = track.height() - 2 * inset;
    const double x = isChecked() ? track.right() - inset - knob : track.left() + inset;
    const QRectF knobRect(x, track.top() + inset, knob, knob);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect);
    if (FocusRing::visible(this)) {
        painter.setPen(QPen(Look::faded(on, 0.6), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(Look::capsule(track.adjusted(-1, -1, 1, 1)));
    }
}

}  // namespace lumenta
