/*
 * Draws a busy indicator as a ring of spokes around the widget's centre, with a timer that
 * advances a frame counter and repaints. The timer runs only between a show and the next hide, and
 * starts only if animation is enabled at the moment of showing. Each paint derives every spoke's
 * opacity from its distance behind the current frame.
 */
#include "LumentaApp/Kit/Spinner.h"

#include "LumentaApp/Kit/Animation.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace lumenta {

Spinner::Spinner(QWidget* parent) : QWidget(parent), timer_(this) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Busy"));
    timer_.setInterval(metrics::kSpinnerIntervalMs);
    // frame_ stays in 0 … kSpinnerSpokes − 1, which paintEvent relies on to keep each spoke's age
    // non-negative.
    connect(&timer_, &QTimer::timeout, this, [this] {
        frame_ = (frame_ + 1) % metrics::kSpinnerSpokes;
        update();
    });
}

QSize Spinner::sizeHint() const { return {metrics::kSpinnerSize, metrics::kSpinnerSize}; }

void Spinner::showEvent(QShowEvent* event) {
    // Animation::enabled() is read only here, so a change to it takes effect at the next show.
    if (Animation::enabled()) timer_.start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent* event) {
    timer_.stop();
    QWidget::hideEvent(event);
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double outer = side / 2 - 1;
    const double inner = outer * 0.45;
    const int spokes = metrics::kSpinnerSpokes;
    for (int i = 0; i < spokes; ++i) {
        // The spoke at the current frame is darkest; the others fade behind it.
        const int age = (frame_ - i + spokes) % spokes;
        // Age 0 gives full opacity; the oldest spoke, age spokes − 1, gets 1 − 0.8·(spokes −
        // 1)/spokes, just above 0.2.
        const double opacity = 1.0 - 0.8 * age / spokes;
        // Spoke 0 sits at −π/2, straight up, because screen y grows downward; higher indices step
        // clockwise, so the dark spoke moves clockwise and its fading trail lies counter-clockwise
        // behind it.
        const double angle = 2 * std::numbers::pi * i / spokes - std::numbers::pi / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.setPen(QPen(Look::primary(palette(), 0.6 * opacity), std::max(side / 9, 1.5), Qt::SolidLine,
                            Qt::RoundCap));
        painter.drawLine(centre + direction * inner, centre + direction * outer);
    }
}

}  // namespace lumenta
