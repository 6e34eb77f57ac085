#pragma once

#include <QWidget>

#include <optional>

class QPainter;

namespace lumenta {

// A screen's face: dark glass, lit from the leading edge by a warm gradient
// whose width shows a brightness level. No level means the screen is dark.
class LitScreen : public QWidget {
    Q_OBJECT
public:
    explicit LitScreen(QWidget* parent = nullptr);

    std::optional<double> level() const { return level_; }
    void setLevel(std::optional<double> level);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);

    // The lit width for a face `width` wide: 18 % at level 0 up to all of it at
    // level 1; levels outside 0…1 are clamped and one that is not finite counts
    // as 0. Absent without a level.
    static std::optional<double> litWidth(std::optional<double> level, double width);
    // Draws the face into `rect`, clipped to its rounded shape.
    static void paint(QPainter& painter, const QRectF& rect, std::optional<double> level, double cornerRadius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<double> level_;
    double cornerRadius_ = 4;
};

}  // namespace lumenta
