#pragma once

#include "DisplayCore/Model/Display.h"

#include <QAbstractButton>
#include <QPoint>

namespace lumenta {

// One screen on the arrangement map: its name and mode, the menu bar on the
// main display, tinted while selected and lifted while dragged. Presses and
// moves go to the map, which decides between a click and a drag.
class ScreenTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit ScreenTile(QWidget* parent = nullptr);
    void show(const Display& display, const QString& name, bool selected, bool lifted);
    const std::string& displayID() const { return display_.id; }
    // "Mirrored", or the current mode's width × height, or nothing.
    static QString detail(const Display& display);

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

private:
    Display display_;
    QString name_;
    bool selected_ = false;
    bool lifted_ = false;
};

}  // namespace lumenta
