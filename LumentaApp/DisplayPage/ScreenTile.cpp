#include "LumentaApp/DisplayPage/ScreenTile.h"

#include "LumentaApp/DisplayPage/ScreenTileAccessible.h"
#include "LumentaApp/Kit/Animation.h"
#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/FocusRing.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/ShownText.h"
#include "LumentaApp/Kit/Spring.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

namespace lumenta {
namespace {

// Springs of the tiles: moving to new origins, and lifting.
constexpr double kMoveResponse = 0.35;
constexpr double kLiftResponse = 0.2;

// The name and the detail: small, the name in a heavier weight.
QFont nameFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    return font;
}
QFont detailFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(10);
    return font;
}
// Points between the name and the detail; lines each may wrap onto.
constexpr double kLineGap = 2;
constexpr int kMostLines = 2;

double lineHeight(const QFont& font) { return QFontMetricsF(font).height(); }

// The height the lines take, drawn in the fonts made from `base`.
double heightOf(const ScreenTile::TextLines& lines, const QFont& base) {
    return lines.name.size() * lineHeight(nameFont(base)) +
           (lines.detail.isEmpty() ? 0 : kLineGap + lines.detail.size() * lineHeight(detailFont(base)));
}

QAccessibleInterface* screenTileFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(ScreenTile::staticMetaObject.className()) && object && object->isWidgetType())
        return new ScreenTileAccessible(static_cast<ScreenTile*>(object));
    return nullptr;
}

}  // namespace

ScreenTile::ScreenTile(QWidget* parent) : QAbstractButton(parent) {
    static const bool installed = (QAccessible::installFactory(screenTileFactory), true);
    (void)installed;
    setFocusPolicy(Qt::StrongFocus);
    setCheckable(true);
    frameMotion_ = new QVariantAnimation(this);
    Spring::apply(*frameMotion_, kMoveResponse);
    connect(frameMotion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shownFrame_ = value.toRectF();
        applyGeometry();
    });
    liftMotion_ = new QVariantAnimation(this);
    Spring::apply(*liftMotion_, kLiftResponse);
    connect(liftMotion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        lift_ = value.toDouble();
        applyGeometry();
        update();
        if (parentWidget()) parentWidget()->update();
    });
}

QString ScreenTile::detail(const Display& display) {
    if (display.mirrorSourceID) return QStringLiteral("Mirrored");
    if (display.currentMode)
        return QStringLiteral("%1 × %2").arg(display.currentMode->width).arg(display.currentMode->height);
    return {};
}

void ScreenTile::show(const Display& display, const QString& name, bool selected, bool lifted) {
    const bool looksAlike = display_.id == display.id && name_ == name && selected_ == selected &&
                            display_.isMain == display.isMain && display_.mirrorSourceID == display.mirrorSourceID &&
                            detail(display_) == detail(display);
    display_ = display;
    if (name_ != name) {
        name_ = name;
        shownName_ = ShownText::cut(name);
    }
    selected_ = selected;
    const QString objectName = QStringLiteral("tile:%1").arg(QString::fromStdString(display.id));
    if (this->objectName() != objectName) setObjectName(objectName);
    const QString accessible = detail(display).isEmpty() ? name : name + QStringLiteral(", ") + detail(display);
    if (accessibleName() != accessible) setAccessibleName(accessible);
    if (isChecked() != selected) setChecked(selected);
    if (lifted != lifted_) {
        lifted_ = lifted;
        liftMotion_->stop();
        if (Animation::enabled() && isVisible()) {
            liftMotion_->setStartValue(lift_);
            liftMotion_->setEndValue(lifted ? 1.0 : 0.0);
            liftMotion_->start();
        } else {
            lift_ = lifted ? 1 : 0;
            applyGeometry();
        }
        update();
        // The map draws the lifted tile's shadow.
        if (parentWidget()) parentWidget()->update();
    } else if (!looksAlike) {
        update();
    }
}

void ScreenTile::place(const QRectF& frame, bool animated) {
    if (frame == frame_) return;
    frame_ = frame;
    if (animated && Animation::enabled() && isVisible() && !shownFrame_.isEmpty()) {
        frameMotion_->stop();
        frameMotion_->setStartValue(shownFrame_);
        frameMotion_->setEndValue(frame);
        frameMotion_->start();
        return;
    }
    frameMotion_->stop();
    shownFrame_ = frame;
    applyGeometry();
}

void ScreenTile::applyGeometry() {
    const double scale = 1 + (kLiftedScale - 1) * lift_;
    const QPointF centre = shownFrame_.center();
    const QSizeF size = shownFrame_.size() * scale;
    const QRect geometry =
        QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height())
            .toAlignedRect();
    if (geometry != this->geometry()) setGeometry(geometry);
}

QRectF ScreenTile::box() const { return QRectF(rect()).adjusted(1, 1, -1, -1); }

void ScreenTile::setTextsOnTop(bool onTop) {
    if (onTop == textsOnTop_) return;
    textsOnTop_ = onTop;
    update();
}

QRectF ScreenTile::textBox() const {
    QRectF inner = box().adjusted(6, 6, -6, -6);
    if (textsOnTop_) inner.setBottom(std::max(inner.top(), box().center().y()));
    return inner;
}

ScreenTile::TextLines ScreenTile::textLines() const {
    const QRectF inner = textBox();
    const int width = std::max(static_cast<int>(inner.width()), 1);
    const QString detailText = detail(display_);
    const auto laidOut = [&](int nameLines, int detailLines) {
        TextLines lines{ElidedLabel::lines(shownName_, nameFont(font()), width, nameLines), {}};
        if (!detailText.isEmpty())
            lines.detail = ElidedLabel::lines(detailText, detailFont(font()), width, detailLines);
        return lines;
    };
    // The most lines the box holds, the detail's second line kept before the name's.
    for (const auto& [nameLines, detailLines] : {std::pair{kMostLines, kMostLines}, std::pair{1, kMostLines}}) {
        TextLines lines = laidOut(nameLines, detailLines);
        if (heightOf(lines, font()) <= inner.height()) return lines;
    }
    return laidOut(1, 1);
}

void ScreenTile::paintShadow(QPainter& painter) const {
    if (lift_ <= 0 || !isVisible()) return;
    // Soft layers widening and fading out, 4 points below the tile.
    const QRectF box = QRectF(geometry()).adjusted(1, 1, -1, -1).translated(0, 4 * lift_);
    constexpr int kLayers = 6;
    for (int i = kLayers; i >= 1; --i) {
        const double spread = 10.0 * i / kLayers;
        painter.fillPath(Look::rounded(box.adjusted(-spread, -spread, spread, spread), 6 + spread),
                         QColor(0, 0, 0, static_cast<int>(64.0 * lift_ * (kLayers + 1 - i) / (kLayers * kLayers))));
    }
}

bool ScreenTile::hitButton(const QPoint& position) const {
    return Look::rounded(box(), 6).contains(QPointF(position));
}

void ScreenTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (display_.mirrorSourceID) painter.setOpacity(0.7);
    const QColor tint = Brand::accent(palette());
    const QRectF box = this->box();
    // A hairline shadow at rest; the map draws the deep one of a lifted tile.
    painter.fillPath(Look::rounded(box.translated(0, 0.5), 6), QColor(0, 0, 0, static_cast<int>(15 * (1 - lift_))));
    const QPainterPath shape = Look::rounded(box, 6);
    painter.fillPath(shape, palette().color(QPalette::Base));
    if (selected_) painter.fillPath(shape, Look::faded(tint, 0.22));
    else if (hovering_ && isEnabled()) painter.fillPath(shape, Look::faded(tint, 0.08));
    if (display_.isMain) {
        painter.save();
        painter.setClipPath(shape);
        painter.fillRect(QRectF(box.left(), box.top(), box.width(), 4), Look::primary(palette(), 0.25));
        painter.restore();
    }
    const QRectF inner = textBox();
    const QFont nameFace = nameFont(font());
    const QFont detailFace = detailFont(font());
    const double nameHeight = lineHeight(nameFace);
    const double detailHeight = lineHeight(detailFace);
    const TextLines lines = textLines();
    double y = inner.center().y() - heightOf(lines, font()) / 2;
    painter.setPen(Look::primary(palette()));
    painter.setFont(nameFace);
    for (const QString& line : lines.name) {
        painter.drawText(QRectF(inner.left(), y, inner.width(), nameHeight), Qt::AlignCenter, line);
        y += nameHeight;
    }
    if (!lines.detail.isEmpty()) {
        y += kLineGap;
        painter.setPen(Look::primary(palette(), 0.75));
        painter.setFont(detailFace);
        for (const QString& line : lines.detail) {
            painter.drawText(QRectF(inner.left(), y, inner.width(), detailHeight), Qt::AlignCenter, line);
            y += detailHeight;
        }
    }
    const double pen = selected_ ? 2 : 1;
    painter.setPen(QPen(selected_ ? tint : Look::primary(palette(), 0.18), pen));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(Look::rounded(Look::insideBorder(box, pen), 6));
    if (FocusRing::visible(this)) Look::paintSelectableFocus(painter, box, 6, tint);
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

void ScreenTile::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    hovering_ = true;
    update();
}

void ScreenTile::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    hovering_ = false;
    update();
}

}  // namespace lumenta
