#include "LumentaApp/DisplayPage/ScreenTile.h"

#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/Look.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace lumenta {

ScreenTile::ScreenTile(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCheckable(false);
}

QString ScreenTile::detail(const Display& display) {
    if (display.mirrorSourceID) return QStringLiteral("Mirrored");
    if (display.currentMode)
        return QStringLiteral("%1 × %2").arg(display.currentMode->width).arg(display.currentMode->height);
    return {};
}

void ScreenTile::show(const Display& display, const QString& name, bool selected, bool lifted) {
    display_ = display;
    name_ = name;
    selected_ = selected;
    lifted_ = lifted;
    setObjectName(QStringLiteral("tile:%1").arg(QString::fromStdString(display.id)));
    setAccessibleName(detail(display).isEmpty() ? name : name + QStringLiteral(", ") + detail(display));
    setCheckable(true);
    setChecked(selected);
    update();
}

void ScreenTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (display_.mirrorSourceID) painter.setOpacity(0.7);
    const QColor tint = Brand::accent(palette());
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    // A soft shadow, deeper while lifted.
    painter.fillPath(Look::rounded(box.translated(0, lifted_ ? 3 : 0.5), 6), QColor(0, 0, 0, lifted_ ? 64 : 15));
    const QPainterPath shape = Look::rounded(box, 6);
    painter.fillPath(shape, palette().color(QPalette::Base));
    if (selected_) painter.fillPath(shape, Look::faded(tint, 0.22));
    if (display_.isMain) {
        painter.save();
        painter.setClipPath(shape);
        painter.fillRect(QRectF(box.left(), box.top(), box.width(), 4), Look::primary(palette(), 0.25));
        painter.restore();
    }
    const QRectF inner = box.adjusted(6, 6, -6, -6);
    QFont nameFont = font();
    nameFont.setPixelSize(11);
    nameFont.setWeight(QFont::DemiBold);
    QFont detailFont = font();
    detailFont.setPixelSize(10);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF detailMetrics(detailFont);
    const QString detailText = detail(display_);
    const double total = nameMetrics.height() + (detailText.isEmpty() ? 0 : 2 + detailMetrics.height());
    double y = inner.center().y() - total / 2;
    painter.setPen(Look::primary(palette()));
    painter.setFont(nameFont);
    painter.drawText(QRectF(inner.left(), y, inner.width(), nameMetrics.height()), Qt::AlignCenter,
                     nameMetrics.elidedText(name_, Qt::ElideRight, inner.width()));
    if (!detailText.isEmpty()) {
        y += nameMetrics.height() + 2;
        painter.setPen(Look::primary(palette(), 0.75));
        painter.setFont(detailFont);
        painter.drawText(QRectF(inner.left(), y, inner.width(), detailMetrics.height()), Qt::AlignCenter,
                         detailMetrics.elidedText(detailText, Qt::ElideRight, inner.width()));
    }
    const double pen = selected_ ? 2 : 1;
    painter.setPen(QPen(selected_ ? tint : Look::primary(palette(), 0.18), pen));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(Look::rounded(Look::insideBorder(box, pen), 6));
}

void ScreenTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractButton::mousePressEvent(event);
    emit pressedAt(event->globalPosition().toPoint());
    event->accept();
}

void ScreenTile::mouseMoveEvent(QMouseEvent* event) {
    emit movedTo(event->globalPosition().toPoint());
    event->accept();
}

void ScreenTile::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractButton::mouseReleaseEvent(event);
    emit releasedAt(event->globalPosition().toPoint());
    event->accept();
}

void ScreenTile::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

}  // namespace lumenta
