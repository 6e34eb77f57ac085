#include "LumentaApp/Kit/Switch.h"

#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/FocusRing.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"

#include <QPainter>

namespace lumenta {
namespace {
// The edge of a disabled switch: dark enough for 3:1 on the window's background.
constexpr double kDisabledEdgeOpacity = 0.55;
// Wide enough that antialiasing leaves at least one pixel of the full colour.
constexpr double kDisabledEdgeWidth = 1.5;
constexpr int kLightAccentEdgeDarkening = 125;
}  // namespace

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
    const QRectF track((width() - metrics::kSwitchWidth) / 2.0, (height() - metrics::kSwitchHeight) / 2.0,
                       metrics::kSwitchWidth, metrics::kSwitchHeight);
    const QColor on = Brand::accent(palette());
    if (isEnabled()) {
        const QColor trackColour = isChecked() ? on : Look::primary(palette(), isDown() ? 0.28 : 0.18);
        painter.fillPath(Look::capsule(track), trackColour);
    } else {
        // Disabled: a paler fill, but an edge that still stands out from the
        // background (3:1), so the switch and its state stay readable.
        // The light accent alone stands at barely 3:1 on a light background.
        const QColor accentEdge = Brand::isDark(palette()) ? on : on.darker(kLightAccentEdgeDarkening);
        const QColor edge = isChecked() ? accentEdge : Look::primary(palette(), kDisabledEdgeOpacity);
        painter.fillPath(Look::capsule(track), isChecked() ? Look::faded(on, metrics::kDisabledOpacity)
                                                           : Look::primary(palette(), 0.08));
        painter.setPen(QPen(edge, kDisabledEdgeWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(Look::capsule(Look::insideBorder(track, kDisabledEdgeWidth)));
    }
    const double inset = 2;
    const double knob = track.height() - 2 * inset;
    const double x = isChecked() ? track.right() - inset - knob : track.left() + inset;
    const QRectF knobRect(x, track.top() + inset, knob, knob);
    painter.setPen(QPen(isEnabled() ? QColor(0, 0, 0, 40) : Look::primary(palette(), kDisabledEdgeOpacity), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect);
    if (FocusRing::visible(this)) {
        painter.setPen(QPen(Look::faded(on, 0.6), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(Look::capsule(track.adjusted(-1, -1, 1, 1)));
    }
}

}  // namespace lumenta
