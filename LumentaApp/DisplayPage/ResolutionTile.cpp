#include "LumentaApp/DisplayPage/ResolutionTile.h"

#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/Metrics.h"
#include "LumentaApp/Kit/SymbolPainter.h"

#include <QPainter>

namespace lumenta {

ResolutionTile::ResolutionTile(const QString& title, const QString& detail, QWidget* parent)
    : TileButton(title, detail, parent) {
    setMinimumWidth(150);
}

void ResolutionTile::setFavorite(bool favorite) {
    favorite_ = favorite;
    update();
}

void ResolutionTile::paintEvent(QPaintEvent* event) {
    TileButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = 12;
    double right = width() - metrics::kTileInsetX;
    const double top = metrics::kTileInsetY + 1;
    if (isActive()) {
        SymbolPainter::paint(painter, QRectF(right - side, top, side, side), QStringLiteral("checkmark.circle.fill"),
                             tint());
        right -= side + 4;
    }
    if (favorite_)
        SymbolPainter::paint(painter, QRectF(right - side, top, side, side), QStringLiteral("star.fill"),
                             QColor(255, 204, 0));
}

}  // namespace lumenta
