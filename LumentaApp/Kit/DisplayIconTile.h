#pragma once

#include "DisplayCore/Model/Display.h"

#include <QRectF>
#include <QWidget>

#include <optional>

namespace lumenta {

// A small picture of a display: a graphite tile holding a screen that shows the
// display's software brightness, on a stand (or a thin base when built in).
class DisplayIconTile : public QWidget {
    Q_OBJECT
public:
    // Where everything goes in a tile of a given edge length.
    struct Layout {
        QRectF body;
        double bodyRadius = 0;
        QRectF screen;
        double screenRadius = 0;
        double screenBorder = 0;
        QRectF stand;
        // The screen's level: the brightness when on, none (dark) when off.
        std::optional<double> level;
        double opacity = 1;
    };

    explicit DisplayIconTile(QWidget* parent = nullptr);
    DisplayIconTile(const Display& display, double size, QWidget* parent = nullptr);

    const Display& display() const { return display_; }
    void setDisplay(const Display& display);
    double tileSize() const { return size_; }
    void setTileSize(double size);

    static Layout layout(const Display& display, double size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Display display_;
    double size_ = 26;
};

}  // namespace lumenta
