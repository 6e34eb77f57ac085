#include "LumentaApp/Kit/ElidedLabel.h"

#include "LumentaApp/Kit/Metrics.h"
#include "LumentaApp/Kit/ShownText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace lumenta {

namespace {
// The line width drawText gives a line it does not wrap.
constexpr qreal kUnboundedLine = 0x01000000;

QChar widestDigit(const QFontMetricsF& metrics) {
    QChar widest = QLatin1Char('0');
    for (char16_t d = u'1'; d <= u'9'; ++d) {
        if (metrics.horizontalAdvance(QChar(d)) > metrics.horizontalAdvance(widest)) widest = QChar(d);
    }
    return widest;
}

// The last answers of a measure of a text in a font (at a width, in at most
// some lines), for all labels: layouts and hints ask the same again and again.
template <typename Answer>
class Recent {
public:
    const Answer* find(const QString& text, const QFont& font, int width, int maximumLines) const {
        for (const Entry& entry : entries_) {
            if (entry.width == width && entry.maximumLines == maximumLines && !entry.text.isNull() &&
                entry.text == text && entry.font == font)
                return &entry.answer;
        }
        return nullptr;
    }
    void keep(const QString& text, const QFont& font, int width, int maximumLines, Answer answer) {
        entries_[next_] = Entry{text, font, width, maximumLines, std::move(answer)};
        next_ = (next_ + 1) % entries_.size();
    }

private:
    struct Entry {
        QString text;
        QFont font;
        int width = 0;
        int maximumLines = 0;
        Answer answer{};
    };
    std::array<Entry, 128> entries_;
    size_t next_ = 0;
};

QStringList wrapped(const QString& text, const QFont& font, int width, int maximumLines) {
    QStringList result;
    if (text.isEmpty()) return result;
    const QFontMetrics metrics(font);
    const int room = std::max(width, 1);
    QString paragraphs = ShownText::cut(text);
    paragraphs.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(paragraphs, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(room);
        const bool last = maximumLines > 0 && result.size() + 1 == maximumLines;
        if (last) {
            // Everything left goes on this line and is cut with an ellipsis.
            QString rest = paragraphs.mid(line.textStart()).simplified();
            result.append(metrics.elidedText(rest, Qt::ElideRight, room));
            break;
        }
        result.append(paragraphs.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return result;
}

}  // namespace

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text_);
}

ElidedLabel::Hints ElidedLabel::hints() const {
    // Nothing has measured the label yet (a layout reads its lines, as a paint
    // does): there is nothing a change could move, and measuring now would be
    // work for nothing (labels are set up many at a time before they show).
    if (!shown_) return {};
    // As sizeHint() measures, with the natural width measured once.
    const int natural = naturalWidth();
    const int hintWidth = std::min(natural, kHintWidthCap) + 2 * paddingX_;
    return {{hintWidth, heightForWidth(hintWidth)}, minimumSizeHint(), heightForWidth(width()), natural};
}

const QStringList& ElidedLabel::shownLines(int width) const {
    // Hints and paints ask for the same lines again and again: the last answer is kept.
    const QString measured = measuredText();
    if (!shown_ || shown_->text != measured || shown_->width != width || shown_->maximumLines != maximumLines_ ||
        shown_->font != font()) {
        shown_ = ShownLines{measured, width, maximumLines_, font(), lines(measured, font(), width, maximumLines_)};
    }
    return shown_->lines;
}

const ElidedLabel::DigitCell& ElidedLabel::digitCell() const {
    if (!digitCell_ || digitCell_->font != font()) {
        const QFontMetricsF metrics(font());
        const QChar widest = widestDigit(metrics);
        digitCell_ = DigitCell{font(), widest, metrics.horizontalAdvance(widest)};
    }
    return *digitCell_;
}

QString ElidedLabel::measuredText() const {
    if (!tabularDigits_) return ShownText::cut(text_);
    const QChar widest = digitCell().widest;
    QString measured = ShownText::cut(text_);
    for (QChar& c : measured) {
        if (isTabularDigit(c)) c = widest;
    }
    return measured;
}

int ElidedLabel::naturalWidth() const {
    // Measured as the lines are laid out and rounded up: at a width cut to the
    // whole pixel below the text's advance, the text would wrap and need a
    // second line its height did not ask for. Hints ask for it again and
    // again (a countdown's digits measure the same each second): the last
    // answers are kept.
    const QString measured = measuredText();
    static Recent<int> recent;
    if (const int* known = recent.find(measured, font(), 0, 0)) return *known;
    int natural = 0;
    for (const auto& paragraph : measured.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        qreal advance = 0;
        if (line.isValid()) {
            line.setNumColumns(static_cast<int>(paragraph.size()) + 1);
            advance = line.naturalTextWidth();
        }
        layout.endLayout();
        natural = std::max(natural, static_cast<int>(std::ceil(advance)));
    }
    recent.keep(measured, font(), 0, 0, natural);
    return natural;
}

void ElidedLabel::changed(const Hints& before) {
    // A layout is asked for only when what it reads from this label moved.
    if (hints() != before) updateGeometry();
    update();
}

void ElidedLabel::setText(const QString& text) { (void)replaceText(text); }

std::optional<QRegion> ElidedLabel::replaceText(const QString& text) {
    if (text_ == text) return std::nullopt;
    // A number that changes in place (a countdown's next second) measures the
    // same: only the changed digits' cells repaint.
    if (std::optional<QRegion> cells = changedDigitCells(text)) {
        text_ = text;
        setAccessibleName(text_);
        update(*cells);
        return cells;
    }
    const Hints before = hints();
    text_ = text;
    setAccessibleName(text_);
    changed(before);
    return std::nullopt;
}

void ElidedLabel::setMaximumLines(int lines) {
    lines = std::max(lines, 0);
    if (maximumLines_ == lines) return;
    const Hints before = hints();
    maximumLines_ = lines;
    changed(before);
}

void ElidedLabel::setTone(Look::Tone tone) {
    if (tone_ == tone && !colour_) return;
    tone_ = tone;
    colour_.reset();
    update();
}

void ElidedLabel::setColour(const QColor& colour) {
    if (colour_ == colour) return;
    colour_ = colour;
    update();
}

void ElidedLabel::setTextFont(const QFont& font) {
    // A font that changes anything reaches changeEvent, which lays out and repaints.
    setFont(font);
}

void ElidedLabel::setAlignment(Qt::Alignment alignment) {
    if (alignment_ == alignment) return;
    alignment_ = alignment;
    update();
}

void ElidedLabel::setTabularDigits(bool tabular) {
    if (tabularDigits_ == tabular) return;
    const Hints before = hints();
    tabularDigits_ = tabular;
    changed(before);
}

void ElidedLabel::setPaddingX(int padding) {
    padding = std::max(padding, 0);
    if (paddingX_ == padding) return;
    const Hints before = hints();
    paddingX_ = padding;
    changed(before);
}

QStringList ElidedLabel::lines(const QString& text, const QFont& font, int width, int maximumLines) {
    // A layout pass asks each label for the same few widths again and again,
    // and wrapping shapes the whole text: the last answers are kept.
    static Recent<QStringList> recent;
    if (const QStringList* known = recent.find(text, font, width, maximumLines)) return *known;
    QStringList result = wrapped(text, font, width, maximumLines);
    recent.keep(text, font, width, maximumLines, result);
    return result;
}

int ElidedLabel::heightForWidth(int width) const {
    const QStringList& shown = shownLines(width - 2 * paddingX_);
    return static_cast<int>(std::max<qsizetype>(shown.size(), 1)) * QFontMetrics(font()).lineSpacing();
}

QSize ElidedLabel::sizeHint() const {
    // Long texts ask for a reasonable width and wrap below it.
    const int width = std::min(naturalWidth(), kHintWidthCap) + 2 * paddingX_;
    return {width, heightForWidth(width)};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    // The capped advance, kept as the natural width is.
    const QString measured = measuredText();
    static Recent<int> recent;
    const int* known = recent.find(measured, font(), 0, 0);
    const int advance =
        known ? *known : std::min(metrics.horizontalAdvance(measured), metrics.horizontalAdvance(QStringLiteral("MMMM")));
    if (!known) recent.keep(measured, font(), 0, 0, advance);
    return {advance + 2 * paddingX_, metrics.lineSpacing()};
}

std::optional<QRegion> ElidedLabel::changedDigitCells(const QString& text) const {
    if (!tabularDigits_ || text.size() != text_.size() || !shown_) return std::nullopt;
    std::vector<qsizetype> changed;  // the changed digits, counted from the text's start
    qsizetype digit = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool wasDigit = isTabularDigit(text_[i]);
        if (wasDigit != isTabularDigit(text[i]) || (!wasDigit && text_[i] != text[i])) return std::nullopt;
        if (!wasDigit) continue;
        if (text_[i] != text[i]) changed.push_back(digit);
        ++digit;
    }
    // The lines wrapped for the label's width are the same for both texts (each
    // digit is measured as the widest one); the kept layout must be theirs.
    if (!tabular_ || shown_->width != width() - 2 * paddingX_ || shown_->maximumLines != maximumLines_ ||
        shown_->font != font() || shown_->text != measuredText() || !tabularLayoutFits(shown_->lines, tabular_->top))
        return std::nullopt;
    QRegion cells;
    qsizetype next = 0;  // the digit the next cell shows
    auto wanted = changed.begin();
    for (const TabularPiece& piece : tabular_->pieces) {
        if (piece.run) continue;
        if (wanted != changed.end() && *wanted == next) {
            cells += digitArea(piece.rect);
            ++wanted;
        }
        ++next;
    }
    // A changed digit past the shown ones (cut off by the last line's "…"):
    // the shown text may change, so all of it repaints.
    if (wanted != changed.end()) return std::nullopt;
    return cells;
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paintText(painter, event->region());
}

void ElidedLabel::paintText(QPainter& painter, const QRegion& exposed) {
    painter.setFont(font());
    // Disabled: the enabled colour dimmed once, by the kit's share (the
    // palette's own disabled text is not dimmed again), so it stays legible.
    QPalette enabled = palette();
    enabled.setCurrentColorGroup(QPalette::Active);
    QColor colour = colour_.value_or(Look::tone(enabled, tone_));
    if (!isEnabled()) colour = Look::faded(colour, metrics::kDisabledOpacity);
    painter.setPen(colour);
    const int room = width() - 2 * paddingX_;
    const QStringList& shown = shownLines(room);
    const QFontMetrics metrics(font());
    const int total = static_cast<int>(shown.size()) * metrics.lineSpacing();
    int y = 0;
    if (alignment_ & Qt::AlignVCenter) y = (height() - total) / 2;
    else if (alignment_ & Qt::AlignBottom) y = height() - total;
    if (tabularDigits_) return paintTabular(painter, shown, y, exposed);
    const Qt::Alignment horizontal = alignment_ & Qt::AlignHorizontal_Mask;
    for (const auto& line : shown) {
        painter.drawText(QRect(paddingX_, y, room, metrics.lineSpacing()), int(horizontal | Qt::AlignVCenter), line);
        y += metrics.lineSpacing();
    }
}

std::shared_ptr<const QTextLayout> ElidedLabel::shaped(const QString& text) const {
    // As drawText lays out one line: left-aligned in the widget's direction, no
    // wrapping; the shaped glyphs are kept with the layout.
    auto layout = std::make_shared<QTextLayout>(text, font(), this);
    QTextOption option;
    option.setTextDirection(layoutDirection());
    option.setAlignment(Qt::AlignLeft);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) line.setLineWidth(kUnboundedLine);
    layout->endLayout();
    return layout;
}

QPointF ElidedLabel::origin(const QTextLayout& layout, const QRectF& cell, bool centred) {
    const QTextLine line = layout.lineAt(0);
    const qreal x = centred ? (cell.width() - line.horizontalAdvance()) / 2 : 0;
    return {cell.x() + x, cell.y() + (cell.height() - (line.ascent() + line.descent())) / 2};
}

bool ElidedLabel::tabularLayoutFits(const QStringList& shown, int top) const {
    return tabular_ && tabular_->top == top && tabular_->size == size() && tabular_->alignment == alignment_ &&
           tabular_->direction == layoutDirection() && tabular_->paddingX == paddingX_ && tabular_->font == font() &&
           tabular_->lines == shown;
}

const ElidedLabel::TabularLayout& ElidedLabel::tabularLayout(const QStringList& shown, int top) const {
    const Qt::LayoutDirection direction = layoutDirection();
    if (tabularLayoutFits(shown, top)) return *tabular_;
    // The lines were wrapped with every digit the widest one; the digits are
    // the text's own in the same order, each drawn in a cell of that width.
    TabularLayout laid{shown, font(), top, size(), alignment_, direction, paddingX_, {}};
    const QFontMetricsF metrics(font());
    const qreal cellWidth = digitCell().width;
    const qreal lineHeight = QFontMetrics(font()).lineSpacing();
    const int room = width() - 2 * paddingX_;
    const Qt::Alignment horizontal = QStyle::visualAlignment(direction, alignment_) & Qt::AlignHorizontal_Mask;
    qreal y = top;
    for (const QString& line : shown) {
        qreal x = paddingX_;
        if (horizontal & (Qt::AlignHCenter | Qt::AlignRight)) {
            const qreal lineWidth = metrics.horizontalAdvance(line);
            x += (horizontal & Qt::AlignHCenter) ? (room - lineWidth) / 2 : room - lineWidth;
        }
        qsizetype start = 0;
        while (start < line.size()) {
            if (isTabularDigit(line[start])) {
                laid.pieces.push_back({QRectF(x, y, cellWidth, lineHeight), {}, nullptr});
                x += cellWidth;
                ++start;
                continue;
            }
            qsizetype end = start;
            while (end < line.size() && !isTabularDigit(line[end])) ++end;
            const QString run = line.mid(start, end - start);
            const qreal runWidth = metrics.horizontalAdvance(run);
            const QRectF box(x, y, runWidth + 1, lineHeight);
            std::shared_ptr<const QTextLayout> shapedRun = shaped(run);
            laid.pieces.push_back({box, origin(*shapedRun, box, false), std::move(shapedRun)});
            x += runWidth;
            start = end;
        }
        y += lineHeight;
    }
    tabular_ = std::move(laid);
    return *tabular_;
}

void ElidedLabel::paintTabular(QPainter& painter, const QStringList& shown, int top, const QRegion& exposed) {
    const TabularLayout& laid = tabularLayout(shown, top);
    // A run is drawn when the exposed part comes near it: its glyphs may reach
    // a little past its box.
    const qreal reach = laid.pieces.empty() ? 0 : laid.pieces.front().rect.height() / 2;
    qsizetype digit = 0;   // the next of the text's digits
    qsizetype source = 0;  // where the search for it goes on
    const auto nextDigit = [&]() -> QChar {
        while (source < text_.size() && !isTabularDigit(text_[source])) ++source;
        return source < text_.size() ? text_[source++] : QLatin1Char('0');
    };
    for (const TabularPiece& piece : laid.pieces) {
        if (!piece.run) {
            paintDigit(painter, piece.rect, digit++, nextDigit());
        } else if (exposed.intersects(piece.rect.adjusted(-reach, -reach, reach, reach).toAlignedRect())) {
            piece.run->lineAt(0).draw(&painter, piece.origin);
        }
    }
}

void ElidedLabel::paintDigit(QPainter& painter, const QRectF& cell, qsizetype, QChar digit) {
    if (digitsFont_ != font()) {
        digits_.clear();
        digitsFont_ = font();
    }
    std::shared_ptr<const QTextLayout>& layout = digits_[digit.unicode()];
    if (!layout) layout = shaped(QString(digit));
    layout->lineAt(0).draw(&painter, origin(*layout, cell, true));
}

void ElidedLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) updateGeometry();
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) update();
    QWidget::changeEvent(event);
}

}  // namespace lumenta
