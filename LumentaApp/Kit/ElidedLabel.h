#pragma once

#include "LumentaApp/Kit/Look.h"

#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTextLayout;

namespace lumenta {

// Text that wraps at word boundaries, in a tone of the palette's foreground
// colour, up to a number of lines (0 for no limit); the last line that fits
// ends in "…". The colour follows the palette whenever it changes. Setting
// what it already shows repaints nothing; a new text that measures the same
// repaints without asking for a layout. With tabular digits every digit takes
// the width of the font's widest one, so a number keeps its width while it
// counts (a countdown's next second measures the same), and a new text that
// differs only in some digits repaints only their cells. Only the start of an
// endless text is shown (ShownText).
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    int maximumLines() const { return maximumLines_; }
    void setMaximumLines(int lines);
    Look::Tone tone() const { return tone_; }
    void setTone(Look::Tone tone);
    // A colour of its own instead of a tone (badges, warnings).
    void setColour(const QColor& colour);
    void setTextFont(const QFont& font);
    void setAlignment(Qt::Alignment alignment);
    // Horizontal padding on each side.
    void setPaddingX(int padding);
    bool tabularDigits() const { return tabularDigits_; }
    void setTabularDigits(bool tabular);
    // The characters tabular digits apply to: 0 to 9.
    static bool isTabularDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

    // The lines shown for a given width: wrapped, at most `maximumLines`, the
    // last one elided when text is left over.
    static QStringList lines(const QString& text, const QFont& font, int width, int maximumLines);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Draws the label with `painter` (on the label or on an image of its size);
    // `exposed` is the part that must be drawn.
    void paintText(QPainter& painter, const QRegion& exposed);
    // The pixels a digit's cell covers.
    static QRect digitArea(const QRectF& cell) { return cell.toAlignedRect(); }
    // The cells of the digits that change from the shown text to `text`, as
    // the last paint placed them; nothing when the texts differ elsewhere
    // than in their digits or the cells are not known.
    std::optional<QRegion> changedDigitCells(const QString& text) const;
    // As setText; returns the cells repainted when only some digits changed.
    std::optional<QRegion> replaceText(const QString& text);
    // Draws the digit that is the `index`-th digit of the text (counted from
    // its start) in its cell, only with tabular digits; centred by default.
    virtual void paintDigit(QPainter& painter, const QRectF& cell, qsizetype index, QChar digit);

private:
    struct Hints {
        QSize size;
        QSize minimum;
        int height = 0;   // for the current width
        int natural = 0;  // the widest paragraph, uncapped
        bool operator==(const Hints&) const = default;
    };
    Hints hints() const;
    // Long texts ask for at most this width and wrap below it.
    static constexpr int kHintWidthCap = 360;
    // `lines` of the measured text at a width, kept from the last call.
    const QStringList& shownLines(int width) const;
    int naturalWidth() const;
    // The text as it is measured and wrapped: with tabular digits, each digit
    // replaced by the widest one.
    QString measuredText() const;
    void paintTabular(QPainter& painter, const QStringList& shown, int top, const QRegion& exposed);
    // The widest digit of the font and its advance, the width of a digit's cell.
    struct DigitCell {
        QFont font;
        QChar widest;
        qreal width = 0;
    };
    const DigitCell& digitCell() const;
    // Where tabular painting puts each run of text and each digit's cell:
    // placed and shaped once for the lines, font and geometry (a rolling
    // number repaints many times a second, and shaping is the costly part).
    struct TabularPiece {
        QRectF rect;                             // the run's or the digit's cell
        QPointF origin;                          // where the run is drawn
        std::shared_ptr<const QTextLayout> run;  // none for a digit
    };
    struct TabularLayout {
        QStringList lines;
        QFont font;
        int top = 0;
        QSize size;
        Qt::Alignment alignment;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        int paddingX = 0;
        std::vector<TabularPiece> pieces;
    };
    const TabularLayout& tabularLayout(const QStringList& shown, int top) const;
    // Whether the kept tabular layout is the one for these lines and the
    // label's current geometry, font and alignment.
    bool tabularLayoutFits(const QStringList& shown, int top) const;
    // One line of text shaped and laid out as QPainter::drawText lays out a
    // single line; kept with the font it was made for.
    std::shared_ptr<const QTextLayout> shaped(const QString& text) const;
    // Where a laid-out single line is drawn for drawText's vertical centring
    // in a cell at `cell`, centred horizontally as well when asked.
    static QPointF origin(const QTextLayout& layout, const QRectF& cell, bool centred);
    // Repaints, and asks for a layout when the hints differ from `before`.
    void changed(const Hints& before);

    QString text_;
    int maximumLines_ = 0;
    Look::Tone tone_ = Look::Tone::primary;
    std::optional<QColor> colour_;
    Qt::Alignment alignment_ = Qt::AlignLeading | Qt::AlignTop;
    int paddingX_ = 0;
    bool tabularDigits_ = false;
    struct ShownLines {
        QString text;
        int width = 0;
        int maximumLines = 0;
        QFont font;
        QStringList lines;
    };
    mutable std::optional<ShownLines> shown_;
    mutable std::optional<DigitCell> digitCell_;
    mutable std::optional<TabularLayout> tabular_;
    // Each digit shaped once, for the font in `digitsFont_`.
    mutable std::map<char16_t, std::shared_ptr<const QTextLayout>> digits_;
    mutable QFont digitsFont_;
};

}  // namespace lumenta
