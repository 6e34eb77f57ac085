#include "LumentaApp/DisplayPage/ScreenGlyph.h"

#include "LumentaApp/Kit/LitScreen.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/SymbolPainter.h"

#include <QPainter>

#include <algorithm>

namespace lumenta {

ScreenGlyph::ScreenGlyph(QWidget* parent) : QWidget(parent) {
    setFixedSize(104, 72);
    setAccessibleName({});
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ScreenGlyph::setDisplay(const Display& display) {
    if (display == display_) return;
    display_ = display;
    update();
}

double ScreenGlyph::aspectRatio(const Display& display) {
    if (display.currentMode && display.currentMode->height >= 1)
        return static_cast<double>(display.currentMode->width) / static_cast<double>(display.currentMode->height);
    return 1.6;
}

void ScreenGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double baseHeight = display_.isBuiltIn ? 4 : 10;
    const double availableWidth = width() - (display_.isBuiltIn ? 12 : 0);
    const double availableHeight = height() - baseHeight;
    const double ratio = std::clamp(aspectRatio(display_), 0.2, 5.0);
    double faceWidth = availableWidth;
    double faceHeight = faceWidth / ratio;
    if (faceHeight > availableHeight) {
        faceHeight = availableHeight;
        faceWidth = faceHeight * ratio;
    }
    const double top = (height() - faceHeight - baseHeight) / 2;
    const QRectF face((width() - faceWidth) / 2, top, faceWidth, faceHeight);

    painter.save();
    const QPainterPath shape = Look::rounded(face, 4);
    painter.setClipPath(shape);
    LitScreen::paint(painter, face, display_.isEnabled ? std::optional<double>(display_.softwareBrightness)
                                                       : std::nullopt,
                     4);
    if (display_.isMain) painter.fillRect(QRectF(face.left(), face.top(), face.width(), 3), QColor(255, 255, 255, 89));
    if (!display_.isEnabled) {
        const double side = 14;
        SymbolPainter::paint(painter, QRectF(face.center().x() - side / 2, face.center().y() - side / 2, side, side),
                             QStringLiteral("power"), QColor(255, 255, 255, 153));
    }
    painter.restore();
    painter.setPen(QPen(QColor(128, 128, 128), 2.5));
    painter.drawPath(Look::rounded(Look::insideBorder(face, 2.5), 4));

    const QColor ink = Look::primary(palette());
    if (display_.isBuiltIn) {
        const QRectF base(face.left() - 6, face.bottom(), face.width() + 12, 4);
        QPainterPath path;
        path.moveTo(base.topLeft());
        path.lineTo(base.topRight());
        path.lineTo(base.right(), base.bottom() - 3);
        path.quadTo(base.right(), base.bottom(), base.right() - 3, base.bottom());
        path.lineTo(base.left() + 3, base.bottom());
        path.quadTo(base.left(), base.bottom(), base.left(), base.bottom() - 3);
        path.closeSubpath();
        painter.fillPath(path, Look::faded(ink, 0.35));
    } else {
        painter.fillRect(QRectF(face.center().x() - 4, face.bottom(), 8, 7), Look::faded(ink, 0.3));
        painter.fillPath(Look::capsule(QRectF(face.center().x() - 15, face.bottom() + 7, 30, 3)), Look::faded(ink, 0.3));
    }
}

}  // namespace lumenta
