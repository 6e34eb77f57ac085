#pragma once

#include "LumentaApp/Kit/ElidedLabel.h"

#include <QColor>
#include <QPen>
#include <QPixmap>
#include <QRegion>

#include <optional>
#include <vector>

class QTimeLine;

namespace lumenta {

// A wrapped label with digits of one width whose number rolls when it
// changes: given a text that differs from the shown one only in its digits,
// each changed digit leaves downwards and the new one comes in from above, as
// a count going down does. It rolls only with the animation switch on and
// while the label is shown. The text, its size and its accessible name are the
// new ones at once; the roll ends on exactly what the plain text shows, and
// each of its steps repaints only the cells of the digits that change. While
// it rolls on a plain backdrop, the label paints that backdrop itself (it is
// opaque then), so a step's repaint stops at the label and never reaches the
// widgets under it; the steps are then drawn from images made once per roll
// (the label without the rolling digits, and each rolling digit) instead of
// text laid out and drawn again on every step.
class RollingDigits final : public ElidedLabel {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 320;
    // A frame every 40 ms: smooth enough for a digit's short fall, and each
    // frame wakes the app, which costs more than the small repaint itself.
    static constexpr int kFrameMs = 40;
    // Steps this near the end look like the end (the digits a tenth of a pixel
    // and under 2 % of opacity from it): the roll ends there, sparing the app
    // the wake-ups of steps nobody can see.
    static constexpr double kSettledProgress = 0.98;

    explicit RollingDigits(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    bool isRolling() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void paintDigit(QPainter& painter, const QRectF& cell, qsizetype index, QChar digit) override;

private:
    void stopRolling();
    // Where a rolling digit is drawn in its cell at the roll's progress: the old
    // one falls out of it, the new one drops in from above.
    struct Step {
        qreal fromOffset;
        qreal fromOpacity;
        qreal toOffset;
        qreal toOpacity;
    };
    Step step(const QRectF& cell) const;
    // The roll's steps on a plain backdrop, drawn from images.
    struct RollingCell {
        QRectF cell;
        qsizetype index;  // the digit's place among the text's digits
        QChar digit;      // the new digit
        QPixmap from;     // the old digit, as drawn in the cell
        QPixmap to;       // the new one
    };
    struct Frames {
        QPixmap base;  // the label on its backdrop, without the rolling digits
        QPen pen;      // the text's
        std::vector<RollingCell> cells;
    };
    void makeFrames();
    void paintStep(const QRegion& exposed);
    QPixmap digitImage(const QPainter& painter, const QRectF& cell, qsizetype index, QChar digit);
    // The one colour the window shows under the label, read from what was last
    // drawn there; nothing when that is not one colour or cannot be read.
    std::optional<QColor> plainBackdrop() const;
    void setBackdrop(std::optional<QColor> colour);

    QTimeLine* roll_;
    double progress_ = 1;
    // For each digit of the text, the digit it rolls from, or a null QChar
    // when it stays as it is.
    std::vector<QChar> from_;
    // The cells of the rolling digits, as the last paint placed them.
    QRegion cells_;
    // The backdrop the label paints while it rolls.
    std::optional<QColor> backdrop_;
    std::optional<Frames> frames_;
    // While the frames' base is drawn: the rolling digits go to images instead.
    bool makingFrames_ = false;
    // While opaque, a repaint reached more than the rolling cells (the
    // surroundings may have changed under the label's own backdrop).
    bool repaintedAround_ = false;
};

}  // namespace lumenta
