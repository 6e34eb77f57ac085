#include "LumentaApp/Kit/ElidedLabel.h"

#include "LumentaApp/Kit/Metrics.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace lumenta {

namespace {
QChar widestDigit(const QFontMetricsF& metrics) {
    QChar widest = QLatin1Char('0');
    for (char16_t d = u'1'; d <= u'9'; ++d) {
        if (metrics.horizontalAdvance(QChar(d)) > metrics.horizontalAdvance(widest)) widest = QChar(d);
    }
    return widest;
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

QString ElidedLabel::measuredText() const {
    if (!tabularDigits_) return text_;
    const QChar widest = widestDigit(QFontMetricsF(font()));
    QString measured = text_;
    for (QChar& c : measured) {
        if (isTabularDigit(c)) c = widest;
    }
    return measured;
}

int ElidedLabel::naturalWidth() const {
    // Measured as the lines are laid out and rounded up: at a width cut to the
    // whole pixel below the text's advance, the text would wrap and need a
    // second line its height did not ask for.
    int natural = 0;
    for (const auto& paragraph : measuredText().split(QLatin1Char('\n'))) {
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
    return natural;
}

void ElidedLabel::changed(const Hints& before) {
    // A layout is asked for only when what it reads from this label moved.
    if (hints() != before) updateGeometry();
    update();
}

void ElidedLabel::setText(const QString& text) {
    if (text_ == text) return;
    const Hints before = hints();
    text_ = text;
    setAccessibleName(text_);
    changed(before);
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
    QStringList result;
    if (text.isEmpty()) return result;
    const QFontMetrics metrics(font);
    const int room = std::max(width, 1);
    QString paragraphs = text;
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
    const int width =
        std::min(metrics.horizontalAdvance(measuredText()), metrics.horizontalAdvance(QStringLiteral("MMMM"))) +
                      2 * paddingX_;
    return {width, metrics.lineSpacing()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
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
    if (tabularDigits_) return paintTabular(painter, shown, y);
    const Qt::Alignment horizontal = alignment_ & Qt::AlignHorizontal_Mask;
    for (const auto& line : shown) {
        painter.drawText(QRect(paddingX_, y, room, metrics.lineSpacing()), int(horizontal | Qt::AlignVCenter), line);
        y += metrics.lineSpacing();
    }
}

void ElidedLabel::paintTabular(QPainter& painter, const QStringList& shown, int top) {
    // The lines were wrapped with every digit the widest one; the digits are
    // the text's own in the same order, each drawn in a cell of that width.
    const QFontMetricsF metrics(font());
    const qreal cellWidth = metrics.horizontalAdvance(widestDigit(metrics));
    const qreal lineHeight = QFontMetrics(font()).lineSpacing();
    const int room = width() - 2 * paddingX_;
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), alignment_) & Qt::AlignHorizontal_Mask;
    qsizetype digit = 0;  // the next of the text's digits
    qsizetype source = 0;  // where the search for it goes on
    const auto nextDigit = [&]() -> QChar {
        while (source < text_.size() && !isTabularDigit(text_[source])) ++source;
        return source < text_.size() ? text_[source++] : QLatin1Char('0');
    };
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
                paintDigit(painter, QRectF(x, y, cellWidth, lineHeight), digit++, nextDigit());
                x += cellWidth;
                ++start;
                continue;
            }
            qsizetype end = start;
            while (end < line.size() && !isTabularDigit(line[end])) ++end;
            const QString run = line.mid(start, end - start);
            const qreal runWidth = metrics.horizontalAdvance(run);
            painter.drawText(QRectF(x, y, runWidth + 1, lineHeight),
                             int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip), run);
            x += runWidth;
            start = end;
        }
        y += lineHeight;
    }
}

void ElidedLabel::paintDigit(QPainter& painter, const QRectF& cell, qsizetype, QChar digit) {
    painter.drawText(cell, int(Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip), QString(digit));
}

void ElidedLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) updateGeometry();
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) update();
    QWidget::changeEvent(event);
}

}  // namespace lumenta
