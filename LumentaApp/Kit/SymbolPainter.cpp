/*
 * Draws named one-colour symbols as painter paths on a 24-unit grid and wraps them as icons. Each
 * drawing function takes a Pen that strokes or fills in grid units. paint looks the name up in a
 * table built once, scales the painter so the grid fills the largest centred square, derives a
 * line width from the weight and the size, then calls the drawing. SymbolIconEngine goes back
 * through paint for every requested size and device pixel ratio. setIcon skips rebuilding a
 * button's icon when the name, colour and size it last set are unchanged.
 */
#include "LumentaApp/Kit/SymbolPainter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <utility>

namespace lumenta {
namespace {

// Drawings are made on a 24 × 24 grid; `line` is the stroke width on it.
struct Pen {
    QPainter& painter;
    QColor colour;
    // Grid units, not pixels: paint has already scaled the painter, so a line of 1.8 covers
    // 1.8·side/24 device units.
    double line;

    void stroke(const QPainterPath& path) const {
        // Round caps and joins make the ends of open paths and the corners of polylines rounded,
        // as the outline below also assumes.
        QPen pen(colour, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(path, pen);
    }
    void fill(const QPainterPath& path) const { painter.fillPath(path, colour); }
    // The outline a stroke of `path` would cover, to cut out of a filled shape.
    QPainterPath outline(const QPainterPath& path, double width = 0) const {
        QPainterPathStroker stroker;
        // A width of zero or less falls back to the pen's own line, so cut-outs match the strokes
        // drawn with this pen.
        stroker.setWidth(width > 0 ? width : line);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        return stroker.createStroke(path);
    }
};

QPainterPath line(QPointF a, QPointF b) {
    QPainterPath path(a);
    path.lineTo(b);
    return path;
}

QPainterPath polyline(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const auto& p : points) {
        if (first) path.moveTo(p);
        else path.lineTo(p);
        first = false;
    }
    return path;
}

QPainterPath circle(QPointF centre, double radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath roundRect(double x, double y, double w, double h, double r) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

// An arc around `centre`, angles in degrees counter-clockwise from 3 o'clock.
QPainterPath arc(QPointF centre, double radius, double start, double sweep) {
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    path.arcMoveTo(box, start);
    path.arcTo(box, start, sweep);
    return path;
}

QPointF onCircle(QPointF centre, double radius, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    // y is subtracted because screen y points down, so angles run counter-clockwise as in arc: 90°
    // from (12, 12) at radius 8 gives (12, 4), above the centre.
    return {centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a)};
}

// A filled arrow head at `tip` pointing along `degrees`.
QPainterPath arrowHead(QPointF tip, double degrees, double size) {
    // The two back corners lie `size` away from the tip, 35° either side of the reverse direction,
    // giving a head with a 70° point.
    const QPointF back1 = onCircle(tip, size, degrees + 180 - 35);
    const QPointF back2 = onCircle(tip, size, degrees + 180 + 35);
    QPainterPath path(tip);
    path.lineTo(back1);
    path.lineTo(back2);
    path.closeSubpath();
    return path;
}

// A circular arrow: an arc ending in a head that points along the sweep.
void circularArrow(const Pen& pen, QPointF centre, double radius, double start, double sweep) {
    pen.stroke(arc(centre, radius, start, sweep));
    const double end = start + sweep;
    const QPointF tip = onCircle(centre, radius, end);
    // The tangent at the arc's end is 90° past the end angle for a counter-clockwise sweep and 90°
    // before it for a clockwise one. For arrow.clockwise (start 80, sweep −310) the end is −230
    // and the head points along −320.
    const double direction = end + (sweep < 0 ? -90 : 90);
    // The head's tip is pushed 2.2 units along the tangent so it reaches beyond the stroked arc's
    // round cap.
    pen.fill(arrowHead(onCircle(tip, 2.2, direction), direction, 5.5));
}

QPainterPath displayShape(double x, double y, double w, double h) {
    return roundRect(x, y, w, h, 1.6);
}

void display(const Pen& pen) {
    pen.stroke(displayShape(2.5, 4, 19, 12.5));
    pen.stroke(line({12, 16.5}, {12, 19.5}));
    pen.stroke(line({8, 20}, {16, 20}));
}

QPainterPath triangle(double cx, double top, double size) {
    // 0.87 is about √3/2, so the triangle is close to equilateral: a size of 9.5 gives a height of
    // about 8.27.
    const double h = size * 0.87;
    QPainterPath path(QPointF(cx, top));
    path.lineTo(cx + size / 2, top + h);
    path.lineTo(cx - size / 2, top + h);
    path.closeSubpath();
    return path;
}

QPainterPath exclamation(double cx, double top, double bottom, double dotY) {
    QPainterPath path = line({cx, top}, {cx, bottom});
    // A near-zero ellipse gives no visible area of its own; stroking or outlining it with the pen
    // yields a round dot one line wide for the exclamation point.
    path.addEllipse(QPointF(cx, dotY), 0.05, 0.05);
    return path;
}

void checkmarkInCircle(const Pen& pen, bool filled) {
    const QPainterPath ring = circle({12, 12}, 9.5);
    const QPainterPath check = polyline({{7.5, 12.3}, {10.7, 15.5}, {16.5, 8.8}});
    if (filled) {
        // The filled form cuts the check's stroked outline out of a solid disc, so the mark shows
        // as a hole through which the background appears.
        pen.fill(ring.subtracted(pen.outline(check)));
    } else {
        pen.stroke(ring);
        pen.stroke(check);
    }
}

void arrowDownInCircle(const Pen& pen, bool filled) {
    const QPainterPath ring = circle({12, 12}, 9.5);
    QPainterPath arrow = line({12, 6.8}, {12, 16.6});
    arrow.addPath(polyline({{8, 12.8}, {12, 16.8}, {16, 12.8}}));
    if (filled) {
        pen.fill(ring.subtracted(pen.outline(arrow)));
    } else {
        pen.stroke(ring);
        pen.stroke(arrow);
    }
}

void exclamationTriangle(const Pen& pen, bool filled) {
    QPainterPath shape;
    shape.moveTo(12, 3);
    shape.lineTo(21.5, 20);
    shape.lineTo(2.5, 20);
    shape.closeSubpath();
    const QPainterPath mark = exclamation(12, 9, 14, 17);
    if (filled) {
        // Uniting the triangle with its own stroke outline rounds its corners and makes the filled
        // form as large as the stroked one; the mark is cut slightly wider than a line so it stays
        // clear at small sizes.
        const QPainterPath rounded = shape.united(pen.outline(shape));
        pen.fill(rounded.subtracted(pen.outline(mark, pen.line * 1.1)));
    } else {
        pen.stroke(shape);
        pen.stroke(mark);
    }
}

void sun(const Pen& pen, double core, double inner, double outer) {
    pen.stroke(circle({12, 12}, core));
    // Eight rays, one every 45°, each from radius `inner` to `outer`, leaving a gap between the
    // core circle and the rays.
    for (int i = 0; i < 8; ++i) pen.stroke(line(onCircle({12, 12}, inner, i * 45), onCircle({12, 12}, outer, i * 45)));
}

void gear(const Pen& pen) {
    QPainterPath teeth;
    const int count = 8;
    // Four points per tooth, 32 in all: index mod 4 of 0 or 1 lies on the tip radius and 2 or 3 on
    // the root radius, so 8 flat-topped teeth, each spanning 45°.
    for (int i = 0; i < count * 4; ++i) {
        // The half-step offset, 360/64 = 5.625°, places the points symmetrically around the axes
        // rather than starting a tooth edge exactly at 3 o'clock.
        const double angle = i * 360.0 / (count * 4) + 360.0 / (count * 8);
        const double radius = (i % 4 < 2) ? 9.6 : 7.4;
        const QPointF p = onCircle({12, 12}, radius, angle);
        if (i == 0) teeth.moveTo(p);
        else teeth.lineTo(p);
    }
    teeth.closeSubpath();
    pen.stroke(teeth);
    pen.stroke(circle({12, 12}, 3));
}

void pip(const Pen& pen, bool entering) {
    pen.stroke(roundRect(2.5, 4.5, 19, 15, 2));
    // The filled inner rectangle at the lower right stands for the small picture that the arrow
    // points to or from.
    pen.fill(roundRect(12.5, 12, 7, 5.5, 1));
    // In: an arrow towards the small picture; out: away from it.
    const QPointF from = entering ? QPointF(6, 8) : QPointF(10.5, 12.5);
    const QPointF to = entering ? QPointF(10, 12) : QPointF(6, 8);
    pen.stroke(line(from, to));
    // The corner polyline is the arrow head, placed at `to`: at (10, 12) when entering, at (6, 8)
    // when leaving.
    pen.stroke(entering ? polyline({{10, 8.6}, {10, 12}, {6.6, 12}}) : polyline({{6, 11.4}, {6, 8}, {9.4, 8}}));
}

void stackedSquares(const Pen& pen) {
    auto layer = [](double y) {
        QPainterPath path(QPointF(12, y));
        path.lineTo(20.5, y + 4);
        path.lineTo(12, y + 8);
        path.lineTo(3.5, y + 4);
        path.closeSubpath();
        return path;
    };
    // Only the top layer is a closed rhombus; the two below are open chevrons 4 and 8 units lower,
    // as if the lower layers were hidden beneath it.
    pen.stroke(layer(3));
    pen.stroke(polyline({{3.5, 12}, {12, 16}, {20.5, 12}}));
    pen.stroke(polyline({{3.5, 16}, {12, 20}, {20.5, 16}}));
}

void star(const Pen& pen) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        // Ten vertices alternate between the outer radius 10 and the inner radius 4.2, 36° apart
        // and starting at 90°, so the first point is at the top.
        const double radius = i % 2 == 0 ? 10 : 4.2;
        const QPointF p = onCircle({12, 12.8}, radius, 90 + i * 36);
        if (i == 0) path.moveTo(p);
        else path.lineTo(p);
    }
    path.closeSubpath();
    // Uniting the star with a thin outline of itself rounds the sharp points before filling.
    pen.fill(path.united(pen.outline(path, pen.line * 0.6)));
}

void stethoscope(const Pen& pen) {
    QPainterPath tube(QPointF(6, 3));
    tube.lineTo(6, 9);
    // The cubic joins the two earpiece tubes in a U whose lowest point is near y 12.75, where the
    // hose starts at (10, 12.8).
    tube.cubicTo(6, 14, 14, 14, 14, 9);
    tube.lineTo(14, 3);
    pen.stroke(tube);
    QPainterPath hose(QPointF(10, 12.8));
    hose.cubicTo(10, 21, 18, 21, 18, 15.5);
    pen.stroke(hose);
    pen.stroke(circle({18, 13.5}, 2));
}

QPainterPath tube(double x) {
    QPainterPath path(QPointF(x, 3));
    path.lineTo(x, 17);
    // Starts at the left point (x, 17) where the line ends and sweeps 180° through the bottom at y
    // 19.5 to (x + 5, 17), closing the tube's round base.
    path.arcTo(QRectF(x, 14.5, 5, 5), 180, 180);
    path.lineTo(x + 5, 3);
    return path;
}

void testTubes(const Pen& pen) {
    pen.stroke(tube(5));
    pen.stroke(tube(14));
    // Each rim line reaches 1.5 units past its tube on both sides, forming the lip.
    pen.stroke(line({3.5, 3}, {11.5, 3}));
    pen.stroke(line({12.5, 3}, {20.5, 3}));
    // Rounded fills at different heights stand for the liquid in each tube: from y 11 in the left
    // one, from y 13 in the right one.
    pen.fill(roundRect(5, 11, 5, 8, 2.5));
    pen.fill(roundRect(14, 13, 5, 6, 2.5));
}

void trash(const Pen& pen) {
    pen.stroke(line({3.5, 6}, {20.5, 6}));
    // The lid handle is a trapezoid that stands on the lid line at y 6.
    pen.stroke(polyline({{9, 6}, {9.5, 3.5}, {14.5, 3.5}, {15, 6}}));
    QPainterPath can(QPointF(5.5, 6));
    can.lineTo(6.8, 19.5);
    can.quadTo(7, 20.5, 8, 20.5);
    can.lineTo(16, 20.5);
    can.quadTo(17, 20.5, 17.2, 19.5);
    can.lineTo(18.5, 6);
    pen.stroke(can);
    pen.stroke(line({10, 9.5}, {10, 17}));
    pen.stroke(line({14, 9.5}, {14, 17}));
}

void documentSearch(const Pen& pen) {
    QPainterPath page(QPointF(14, 2.5));
    page.lineTo(5, 2.5);
    page.quadTo(4, 2.5, 4, 3.5);
    page.lineTo(4, 20.5);
    page.quadTo(4, 21.5, 5, 21.5);
    page.lineTo(10, 21.5);
    // Each moveTo starts a new subpath from the page's top-right corner: first the diagonal of the
    // folded corner, then the fold's inner edge. The page outline stops at (10, 21.5) and (19,
    // 10), leaving the lower right open for the magnifier.
    page.moveTo(14, 2.5);
    page.lineTo(19, 7.5);
    page.lineTo(19, 10);
    page.moveTo(14, 2.5);
    page.lineTo(14, 7.5);
    page.lineTo(19, 7.5);
    pen.stroke(page);
    pen.stroke(line({7, 10}, {12, 10}));
    pen.stroke(line({7, 13.5}, {10, 13.5}));
    pen.stroke(circle({15.5, 15.5}, 3.5));
    pen.stroke(line({18, 18}, {21, 21}));
}

void ellipsisCircle(const Pen& pen) {
    pen.stroke(circle({12, 12}, 9.5));
    for (double x : {7.5, 12.0, 16.5}) pen.fill(circle({x, 12}, 1.4));
}

void infoCircle(const Pen& pen) {
    pen.stroke(circle({12, 12}, 9.5));
    pen.stroke(line({12, 11}, {12, 17}));
    pen.fill(circle({12, 7.6}, 1.3));
}

void clockArrow(const Pen& pen) {
    // A clockwise sweep of 330° leaves a 30° gap for the head; the hands start at 12 o'clock and
    // turn towards about 4 o'clock from the arc's centre.
    circularArrow(pen, {12.5, 12}, 8.5, 215, -330);
    pen.stroke(polyline({{12.5, 7.5}, {12.5, 12.3}, {15.5, 14}}));
}

void arrowTwoCircle(const Pen& pen) {
    circularArrow(pen, {12, 12}, 8, 160, -135);
    // The second arc starts 180° from the first with the same clockwise sweep, so the two arrows
    // chase each other around the circle.
    circularArrow(pen, {12, 12}, 8, -20, -135);
}

void macWindow(const Pen& pen) {
    pen.stroke(roundRect(2.5, 4, 19, 16, 2.5));
    pen.stroke(line({2.5, 8.5}, {21.5, 8.5}));
    // Three small dots along the title bar, which is the band above the line at y 8.5.
    for (double x : {5.5, 8.0, 10.5}) pen.fill(circle({x, 6.3}, 0.8));
}

void menuBarRectangle(const Pen& pen) {
    const QPainterPath frame = roundRect(2.5, 4, 19, 16, 2.5);
    pen.stroke(frame);
    // Intersecting the rounded frame with a square-cornered band 4.5 tall fills the title bar
    // while keeping the frame's rounded top corners.
    pen.fill(frame.intersected(roundRect(2.5, 4, 19, 4.5, 0)));
}

void rectangleGroup(const Pen& pen) {
    pen.stroke(roundRect(2.5, 4, 11, 16, 2));
    pen.stroke(roundRect(15.5, 4, 6, 7, 1.6));
    pen.stroke(roundRect(15.5, 13, 6, 7, 1.6));
}

void rectangleOnRectangle(const Pen& pen) {
    // Only the visible part of the back rectangle is drawn, as an open line with a chamfered
    // top-right corner, so it seems to lie behind the front one.
    pen.stroke(polyline({{6.5, 7}, {6.5, 5}, {20, 5}, {21.5, 6.5}, {21.5, 15}, {18.5, 15}}));
    pen.stroke(roundRect(2.5, 9, 15, 10.5, 2));
}

void displayPair(const Pen& pen) {
    pen.stroke(displayShape(1.5, 3.5, 12, 9));
    pen.stroke(displayShape(10.5, 9.5, 12, 9));
    pen.stroke(line({16.5, 18.5}, {16.5, 21}));
    pen.stroke(line({13.5, 21.3}, {19.5, 21.3}));
}

void displayWarning(const Pen& pen) {
    // The screen outline stops at (13, 16.5) and (21.5, 9), leaving the lower right open for the
    // warning badge.
    pen.stroke(polyline({{13, 16.5}, {4, 16.5}, {2.5, 15}, {2.5, 5.5}, {4, 4}, {20, 4}, {21.5, 5.5}, {21.5, 9}}));
    pen.stroke(line({8, 16.5}, {8, 19.5}));
    pen.stroke(line({5, 20}, {11, 20}));
    const QPainterPath badge = triangle(18, 11.5, 9.5);
    const QPainterPath mark = exclamation(18, 14.6, 17.2, 18.9);
    // The badge is widened by a 1-unit outline to round its corners; the mark's outline, slightly
    // thinner than a line, is then cut out of it.
    pen.fill(badge.united(pen.outline(badge, 1)).subtracted(pen.outline(mark, pen.line * 0.9)));
}

void power(const Pen& pen) {
    // The arc runs 300° from 120° on round to 60°, leaving a 60° gap at the top that the stem
    // passes through.
    pen.stroke(arc({12, 12.8}, 8, 120, 300));
    pen.stroke(line({12, 2.8}, {12, 11.5}));
}

using Drawing = std::function<void(const Pen&)>;

const std::map<QString, Drawing>& drawings() {
    // Built once, on first use. std::map keeps its keys ordered by QString comparison, which gives
    // names() its order and makes a lookup logarithmic in the table's size.
    static const std::map<QString, Drawing> table = {
        {QStringLiteral("arrow.clockwise"), [](const Pen& p) { circularArrow(p, {12, 12.5}, 8.5, 80, -310); }},
        {QStringLiteral("arrow.down.circle"), [](const Pen& p) { arrowDownInCircle(p, false); }},
        {QStringLiteral("arrow.down.circle.fill"), [](const Pen& p) { arrowDownInCircle(p, true); }},
        {QStringLiteral("arrow.triangle.2.circlepath"), arrowTwoCircle},
        {QStringLiteral("checkmark.circle"), [](const Pen& p) { checkmarkInCircle(p, false); }},
        {QStringLiteral("checkmark.circle.fill"), [](const Pen& p) { checkmarkInCircle(p, true); }},
        {QStringLiteral("chevron.left"), [](const Pen& p) { p.stroke(polyline({{15, 4}, {8, 12}, {15, 20}})); }},
        {QStringLiteral("chevron.right"), [](const Pen& p) { p.stroke(polyline({{9, 4}, {16, 12}, {9, 20}})); }},
        {QStringLiteral("clock.arrow.circlepath"), clockArrow},
        {QStringLiteral("display"), display},
        {QStringLiteral("display.2"), displayPair},
        {QStringLiteral("display.trianglebadge.exclamationmark"), displayWarning},
        {QStringLiteral("doc.text.magnifyingglass"), documentSearch},
        {QStringLiteral("ellipsis.circle"), ellipsisCircle},
        {QStringLiteral("exclamationmark.triangle"), [](const Pen& p) { exclamationTriangle(p, false); }},
        {QStringLiteral("exclamationmark.triangle.fill"), [](const Pen& p) { exclamationTriangle(p, true); }},
        {QStringLiteral("gearshape"), gear},
        {QStringLiteral("info.circle"), infoCircle},
        {QStringLiteral("macwindow"), macWindow},
        {QStringLiteral("menubar.rectangle"), menuBarRectangle},
        {QStringLiteral("pip.enter"), [](const Pen& p) { pip(p, true); }},
        {QStringLiteral("pip.exit"), [](const Pen& p) { pip(p, false); }},
        {QStringLiteral("power"), power},
        {QStringLiteral("rectangle.3.group"), rectangleGroup},
        {QStringLiteral("rectangle.on.rectangle"), rectangleOnRectangle},
        {QStringLiteral("square.stack.3d.up"), stackedSquares},
        {QStringLiteral("star.fill"), star},
        {QStringLiteral("stethoscope"), stethoscope},
        {QStringLiteral("sun.max"), [](const Pen& p) { sun(p, 4.2, 6.8, 9.8); }},
        {QStringLiteral("sun.min"), [](const Pen& p) { sun(p, 3.6, 6, 7.6); }},
        {QStringLiteral("testtube.2"), testTubes},
        {QStringLiteral("trash"), trash},
        {QStringLiteral("xmark"), [](const Pen& p) {
             // Two diagonals of a 12-unit square centred on the grid.
             p.stroke(line({6, 6}, {18, 18}));
             p.stroke(line({18, 6}, {6, 18}));
         }},
    };
    return table;
}

}  // namespace

// Copied once from the map's keys, so it follows the table's order, and adding a drawing to the
// table adds its name here.
const QStringList& SymbolPainter::names() {
    static const QStringList list = [] {
        QStringList result;
        for (const auto& [name, drawing] : drawings()) result.append(name);
        return result;
    }();
    return list;
}

// count on a std::map is 0 or 1, so this is a plain membership test.
bool SymbolPainter::knows(const QString& name) { return drawings().count(name) > 0; }

bool SymbolPainter::paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& colour,
                          double weight) {
    const auto found = drawings().find(name);
    // An unknown name returns before the painter is saved, leaving it untouched.
    if (found == drawings().end()) return false;
    const double side = std::min(rect.width(), rect.height());
    // A known name in an empty, negative or NaN-sized rect reports true but draws nothing; the
    // negated comparison also catches NaN.
    if (!(side > 0)) return true;
    // save and restore keep the translation, scale and antialiasing from leaking into the caller's
    // later painting.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the top-left corner of the largest square centred in rect; the scale
    // then maps the 24-unit grid onto that square.
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side / 24, side / 24);
    // A NaN or infinite weight falls back to regular; any other is clamped to 0.5 … 3.
    const double safeWeight = std::isfinite(weight) ? std::clamp(weight, 0.5, 3.0) : 1.0;
    // Small symbols get relatively thicker lines so they stay legible.
    const double line = 1.8 * safeWeight * std::clamp(24 / side, 1.0, 1.6);
    found->second(Pen{painter, colour, line});
    painter.restore();
    return true;
}

namespace {

// Draws the symbol afresh at each size and scale asked for, so an icon is as
// sharp at 1.5 or 3 device pixels per point as at 1 and 2, and its lines keep
// the weight they have at 1.
class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(QString name, QColor colour, int size) : name_(std::move(name)), colour_(colour), size_(size) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        // The mode and state are ignored here; only scaledPixmap applies the style's disabled or
        // selected look.
        SymbolPainter::paint(*painter, QRectF(rect), name_, colour_);
    }
    // The one nominal size given at creation; QIcon may still ask the engine for other sizes.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(size_, size_)}; }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        if (size.isEmpty()) return {};
        // A zero, negative, NaN or greater-than-16 scale is treated as 1.
        const qreal ratio = scale > 0 && scale <= 16 ? scale : 1;  // NaN and absurd scales: 1
        // `size` is taken in device pixels; with the pixmap's ratio set, the painter works in
        // logical units, so size / ratio covers the whole pixmap. For example, 48 × 48 at scale 2
        // paints a 24 × 24 logical square.
        QPixmap pixmap(size);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        SymbolPainter::paint(painter, QRectF(QPointF(0, 0), QSizeF(size) / ratio), name_, colour_);
        // The painter must be ended before the pixmap is handed to the style or returned.
        painter.end();
        // A disabled or selected look as the style makes it for any icon.
        if (mode != QIcon::Normal && mode != QIcon::Active) {
            QStyleOption option;
            // The style receives the application's palette, since the engine holds no widget to
            // take one from.
            option.palette = QGuiApplication::palette();
            const QPixmap styled = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
            // If the style returns a null pixmap, the plain drawing is used instead.
            if (!styled.isNull()) return styled;
        }
        return pixmap;
    }
    // The copy keeps the name, colour and size; it shares nothing with this engine that could
    // change.
    QIconEngine* clone() const override { return new SymbolIconEngine(*this); }
    QString key() const override { return QStringLiteral("lumenta.symbol"); }
    QString iconName() override { return name_; }

private:
    QString name_;
    QColor colour_;
    int size_;
};

}  // namespace

// A size below 1 is raised to 1, so availableSizes never reports an empty size.
QIcon SymbolPainter::icon(const QString& name, const QColor& colour, int size) {
    return QIcon(new SymbolIconEngine(name, colour, std::max(size, 1)));
}

void SymbolPainter::setIcon(QAbstractButton& button, const QString& name, const QColor& colour, int size) {
    // What the button shows is kept on the button itself.
    static const char* const kShown = "symbolIcon";
    // The key joins name, ARGB hex colour and size, e.g. "trash #ff000000 16", so a change in
    // alpha alone also counts as a different icon.
    const QString shown = name + QLatin1Char(' ') + colour.name(QColor::HexArgb) + QLatin1Char(' ') + QString::number(size);
    // Kept as a dynamic property on the button, so it is forgotten with the button. An icon set on
    // the button by other means does not update it, and a later call with the old key would then
    // be skipped.
    if (button.property(kShown).toString() == shown) return;
    button.setProperty(kShown, shown);
    button.setIcon(icon(name, colour, size));
}

}  // namespace lumenta
