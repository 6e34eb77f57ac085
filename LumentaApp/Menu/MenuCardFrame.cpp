#include "LumentaApp/Menu/MenuCardFrame.h"

#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/Look.h"

#include <QPainter>

namespace lumenta {

namespace {
constexpr double kCardRadius = 10;
}

MenuCardFrame::MenuCardFrame(double opacity, QWidget* parent) : QWidget(parent), opacity_(opacity) {}

void MenuCardFrame::setTint(const QColor& tint) {
    if (tint_ == tint) return;
    tint_ = tint;
    update();
}

QColor MenuCardFrame::tint() const { return tint_.isValid() ? tint_ : Brand::accent(palette()); }

void MenuCardFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Look::rounded(QRectF(rect()), kCardRadius), Look::faded(tint(), opacity_));
}

}  // namespace lumenta
