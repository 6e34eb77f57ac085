#pragma once

#include "LumentaApp/Kit/ElidedLabel.h"

#include <QColor>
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
// widgets under it.
class RollingDigits final : public ElidedLabel {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 320;
    // A frame every 40 ms: smooth enough for a digit's short fall, and each
    // frame wakes the app, which costs more than the small repaint itself.
    static constexpr int kFrameMs = 40;

    explicit RollingDigits(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    bool isRolling() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void paintDigit(QPainter& painter, const QRectF& cell, qsizetype index, QChar digit) override;

private:
    void stopRolling();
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
};

}  // namespace lumenta
