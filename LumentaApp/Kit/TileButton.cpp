#include "LumentaApp/Kit/TileButton.h"

#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/FittingText.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"

#include <QFontMetrics>
#include <QPainter>

namespace lumenta {

TileButton::TileButton(const QString& title, const QString& detail, QWidget* parent)
    : KitButton(ButtonStyle::Kind::selectable, parent), detail_(detail) {
    setText(title);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    named();
}

QFont TileButton::titleFont() {
    QFont font = Look::font(Look::TextStyle::callout, QFont::DemiBold);
    return font;
}

QFont TileButton::detailFont() { return Look::font(Look::TextStyle::caption2); }

void TileButton::named() { setAccessibleName(text() + QLatin1Char(' ') + detail_); }

void TileButton::setTitle(const QString& title) {
    if (text() == title) return;
    setText(title);
    named();
    updateGeometry();
}

void TileButton::setDetail(const QString& detail) {
    if (detail_ == detail) return;
    detail_ = detail;
    named();
    updateGeometry();
    update();
}

int TileButton::heightForWidth(int width) const {
    const int room = width - 2 * metrics::kTileInsetX;
    const auto lines = ElidedLabel::lines(detail_, detailFont(), room, 0);
    return 2 * metrics::kTileInsetY + QFontMetrics(titleFont()).height() + metrics::kTileLineSpacing +
           static_cast<int>(std::max<qsizetype>(lines.size(), 1)) * QFontMetrics(detailFont()).lineSpacing();
}

QSize TileButton::sizeHint() const {
    const int width = std::max(QFontMetrics(titleFont()).horizontalAdvance(text()),
                               QFontMetrics(detailFont()).horizontalAdvance(detail_)) +
                      2 * metrics::kTileInsetX;
    return {width, heightForWidth(width)};
}

QSize TileButton::minimumSizeHint() const {
    const int width = 2 * metrics::kTileInsetX + QFontMetrics(titleFont()).horizontalAdvance(QStringLiteral("MMM"));
    return {width, heightForWidth(width)};
}

void TileButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPainterPath shape = Look::rounded(QRectF(rect()), metrics::kTileRadius);
    paintBackground(painter, shape, metrics::kTileRadius);
    const QRect content = rect().adjusted(metrics::kTileInsetX, metrics::kTileInsetY, -metrics::kTileInsetX,
                                          -metrics::kTileInsetY);
    const int titleHeight = QFontMetrics(titleFont()).height();
    painter.setPen(Look::primary(palette()));
    FittingText::paint(painter, QRect(content.x(), content.y(), content.width(), titleHeight), titleFont(), text(),
                       Qt::AlignLeading | Qt::AlignVCenter);
    painter.setPen(Look::tone(palette(), Look::Tone::secondary));
    painter.setFont(detailFont());
    const int lineHeight = QFontMetrics(detailFont()).lineSpacing();
    int y = content.y() + titleHeight + metrics::kTileLineSpacing;
    for (const auto& line : ElidedLabel::lines(detail_, detailFont(), content.width(), 0)) {
        painter.drawText(QRect(content.x(), y, content.width(), lineHeight), Qt::AlignLeading | Qt::AlignVCenter,
                         line);
        y += lineHeight;
    }
    paintSelectableFocus(painter, QRectF(rect()), metrics::kTileRadius);
}

}  // namespace lumenta
