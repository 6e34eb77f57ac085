#include "LumentaApp/Kit/LitScreen.h"

#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/Look.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumenta {
namespace {
constexpr double kBaseShare = 0.18;
constexpr double kLevelShare = 0.82;
}  // namespace

LitScreen::LitScreen(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void LitScreen::setLevel(std::optional<double> level) {
    if (level_ == level) return;
    level_ = level;
    update();
}

void LitScreen::setCornerRadius(double radius) {
    if (cornerRadius_ == radius) return;
    cornerRadius_ = radius;
    update();
}

std::optional<double> LitScreen::litWidth(std::optional<double> level, double width) {
    if (!level) return std::nullopt;
    const double finite = std::isfinite(*level) ? *level : 0.0;
    return width * (kBaseShare + kLevelShare * std::clamp(finite, 0.0, 1.0));
}

void LitScreen::paint(QPainter& painter, const QRectF& rect, std::optional<double> level, double cornerRadius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = Look::rounded(rect, cornerRadius);
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.fillPath(shape, Brand::glass());
    if (const auto lit = litWidth(level, rect.width())) {
        const QRectF litRect(rect.left(), rect.top(), *lit, rect.height());
        const auto colours = Brand::light();
        QLinearGradient gradient(litRect.topLeft(), litRect.bottomRight());
        gradient.setColorAt(0, colours[0]);
        gradient.setColorAt(1, colours[1]);
        painter.fillRect(litRect, gradient);
    }
    painter.restore();
}

void LitScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), level_, cornerRadius_);
}

}  // namespace lumenta
