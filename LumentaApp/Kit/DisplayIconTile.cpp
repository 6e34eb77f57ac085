/*
 * Paints a small fixed-size icon of a display. The static layout function turns the Display and
 * the edge length into rectangles and radii, all as fractions of the edge. paintEvent centres that
 * tile in the widget and draws the body gradient, the body border, the lit screen with its frame,
 * and finally the stand. setDisplay repaints only when a field the picture uses has changed.
 * setTileSize also asks for new geometry because sizeHint reads size_.
 */
#include "LumentaApp/Kit/DisplayIconTile.h"

#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/LitScreen.h"
#include "LumentaApp/Kit/Look.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumenta {
namespace {
// A display that is off is drawn as a whole at this opacity.
constexpr double kOffOpacity = 0.75;
const QColor kBodyBorder = QColor::fromRgbF(1, 1, 1, 0.14f);
constexpr double kBodyBorderWidth = 0.5;
const QColor kFrameGrey = QColor::fromRgbF(0.55f, 0.55f, 0.55f);
}  // namespace

DisplayIconTile::DisplayIconTile(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

DisplayIconTile::DisplayIconTile(const Display& display, double size, QWidget* parent)
    : DisplayIconTile(parent) {
    display_ = display;
    size_ = size;
}

void DisplayIconTile::setDisplay(const Display& display) {
    // Only what the picture shows decides whether it is drawn again.
    const bool redraw = display.isBuiltIn != display_.isBuiltIn || display.isEnabled != display_.isEnabled ||
                        (display.isEnabled && display.softwareBrightness != display_.softwareBrightness);
    // The new display is always stored, even when nothing visible changed, so display() returns
    // the latest one.
    display_ = display;
    if (redraw) update();
}

void DisplayIconTile::setTileSize(double size) {
    // An unchanged size returns early, with no relayout or repaint.
    if (size_ == size) return;
    size_ = size;
    updateGeometry();
    update();
}

DisplayIconTile::Layout DisplayIconTile::layout(const Display& display, double size) {
    // A non-finite or non-positive size becomes 0, so every rectangle collapses instead of
    // carrying NaN.
    const double s = std::isfinite(size) && size > 0 ? size : 0.0;
    Layout result;
    result.body = QRectF(0, 0, s, s);
    result.bodyRadius = 0.25 * s;
    result.screenRadius = 0.06 * s;
    // The frame is kept at least 1 wide so it stays visible on tiny tiles.
    result.screenBorder = std::max(0.05 * s, 1.0);
    const double screenWidth = 0.68 * s;
    const double screenHeight = 0.44 * s;
    // A built-in display gets a wide, thin base; any other display gets a narrow stand.
    const double standWidth = display.isBuiltIn ? 0.8 * s : 0.34 * s;
    const double standHeight = std::max(display.isBuiltIn ? 0.06 * s : 0.07 * s, 1.0);
    const double spacing = 0.03 * s;
    const double stackHeight = screenHeight + spacing + standHeight;
    // The screen, gap and stand are centred as one stack, then pushed down by 2% of the edge. At
    // 26, an external display gives a stack of 11.44 + 0.78 + 1.82 = 14.04, so top = 5.98 + 0.52 =
    // 6.5.
    const double top = (s - stackHeight) / 2 + 0.02 * s;
    result.screen = QRectF((s - screenWidth) / 2, top, screenWidth, screenHeight);
    result.stand = QRectF((s - standWidth) / 2, top + screenHeight + spacing, standWidth, standHeight);
    // The level stays empty when the display is off, so the screen is drawn dark.
    if (display.isEnabled) result.level = display.softwareBrightness;
    result.opacity = display.isEnabled ? 1.0 : kOffOpacity;
    return result;
}

QSize DisplayIconTile::sizeHint() const {
    // The size is clamped to 0–4096 and rounded up so the integer hint covers a fractional size;
    // for example, 26.3 gives 27 by 27.
    const int edge = static_cast<int>(std::ceil(std::clamp(size_, 0.0, 4096.0)));
    return {edge, edge};
}

void DisplayIconTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Layout parts = layout(display_, size_);
    // Centred in whatever room the widget was given.
    painter.translate((width() - parts.body.width()) / 2, (height() - parts.body.height()) / 2);
    // The opacity set here applies to every part painted after it.
    painter.setOpacity(parts.opacity);

    const auto graphite = Brand::graphite();
    QLinearGradient body(parts.body.topLeft(), parts.body.bottomLeft());
    body.setColorAt(0, graphite[0]);
    body.setColorAt(1, graphite[1]);
    painter.fillPath(Look::rounded(parts.body, parts.bodyRadius), body);
    painter.setPen(QPen(kBodyBorder, kBodyBorderWidth));
    painter.setBrush(Qt::NoBrush);
    // The border path is built on the body rectangle as adjusted by Look::insideBorder for the pen
    // width.
    painter.drawPath(Look::rounded(Look::insideBorder(parts.body, kBodyBorderWidth), parts.bodyRadius));

    LitScreen::paint(painter, parts.screen, parts.level, parts.screenRadius);
    painter.setPen(QPen(kFrameGrey, parts.screenBorder));
    // The screen frame uses the same adjustment, with the layout's screenBorder as the pen width.
    painter.drawPath(Look::rounded(Look::insideBorder(parts.screen, parts.screenBorder), parts.screenRadius));

    painter.setPen(Qt::NoPen);
    // The pen is cleared first so the stand capsule is filled without an outline.
    painter.fillPath(Look::capsule(parts.stand), kFrameGrey);
}

}  // namespace lumenta
