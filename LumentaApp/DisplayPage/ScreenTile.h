#pragma once

#include "DisplayCore/Model/Display.h"

#include <QAbstractButton>
#include <QPoint>
#include <QRectF>

class QPainter;
class QVariantAnimation;

namespace lumenta {

// One screen on the arrangement map: its name and mode, the menu bar on the
// main display, tinted while selected or under the pointer, and lifted while
// dragged (scaled to 1.03 about its centre, over a deep shadow). Presses and moves go to the
// map, which decides between a click and a drag. A click, Space, Return or an
// assistive client's press selects it.
class ScreenTile : public QAbstractButton {
    Q_OBJECT
public:
    // The scale of a lifted tile.
    static constexpr double kLiftedScale = 1.03;

    explicit ScreenTile(QWidget* parent = nullptr);
    // Shows the display; sets only what changed.
    void show(const Display& display, const QString& name, bool selected, bool lifted);
    // Puts the tile on `frame` (map points); `animated` springs it there from
    // where it is, when animation is on.
    void place(const QRectF& frame, bool animated);
    QRectF frame() const { return frame_; }
    bool isLifted() const { return lifted_; }
    // 0 resting … 1 lifted, following the lift's spring.
    double lift() const { return lift_; }
    // The deep shadow of a lifted tile, in its parent's points (drawn by the map, beneath the tiles).
    void paintShadow(QPainter& painter) const;
    const std::string& displayID() const { return display_.id; }
    // The part of the name the tile lays out: its start, however long the name.
    const QString& shownName() const { return shownName_; }
    // "Mirrored", or the current mode's width × height, or nothing.
    static QString detail(const Display& display);
    // The tiles of displays that mirror this one lie on its lower half: its
    // texts keep to the upper half, so both names stay readable.
    void setTextsOnTop(bool onTop);
    // Where the name and the detail are drawn, in the tile's own points.
    QRectF textBox() const;
    // The lines drawn in the text box. A name or detail too wide for one line
    // wraps onto a second where the box has the height for it, the detail
    // first (a turned display's tile is narrow but tall); only what even two
    // lines cannot hold ends in "…".
    struct TextLines {
        QStringList name;
        QStringList detail;
    };
    TextLines textLines() const;

signals:
    void pressedAt(QPoint global);
    void movedTo(QPoint global);
    void releasedAt(QPoint global);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& position) const override;
    // The selection follows the map, not the click.
    void nextCheckState() override {}

private:
    // The widget covers the frame, scaled and with room for the shadow while lifted.
    void applyGeometry();
    // The screen's rounded box in the tile's own points.
    QRectF box() const;

    Display display_;
    // The whole name (for assistive clients) and the part that is drawn.
    QString name_;
    QString shownName_;
    bool selected_ = false;
    bool lifted_ = false;
    bool hovering_ = false;
    bool textsOnTop_ = false;
    QRectF frame_;
    QRectF shownFrame_;
    // 0 resting … 1 lifted.
    double lift_ = 0;
    QVariantAnimation* frameMotion_;
    QVariantAnimation* liftMotion_;
};

}  // namespace lumenta
