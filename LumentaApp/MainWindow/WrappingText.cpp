#include "LumentaApp/MainWindow/WrappingText.h"

#include "LumentaApp/Kit/ShownText.h"

#include <QFontMetrics>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace lumenta {
namespace {

constexpr int kMinimumWidth = 80;
const QChar kBreakChance(0x200B);  // zero-width space

}  // namespace

WrappingText::WrappingText(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setContent(text);
}

void WrappingText::setContent(const QString& text) {
    if (text == content_ && !QLabel::text().isEmpty() == !text.isEmpty()) return;
    content_ = text;
    shown_ = ShownText::cut(text);
    setAccessibleName(content_);
    fit();
    updateGeometry();
}

QString WrappingText::breakable(int width) const {
    const QFontMetrics metrics(font());
    if (width <= 0 || metrics.horizontalAdvance(shown_) <= width) return shown_;
    QString result;
    const QStringList words = shown_.split(QLatin1Char(' '));
    for (qsizetype index = 0; index < words.size(); ++index) {
        if (index > 0) result += QLatin1Char(' ');
        const QString& word = words[index];
        if (metrics.horizontalAdvance(word) <= width) {
            result += word;
            continue;
        }
        // A chance to break between the characters a reader sees (grapheme
        // clusters) of an over-long word: never inside a surrogate pair or a
        // letter with its combining marks, so nothing shown is cut in two.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
        qsizetype start = 0;
        while (graphemes.toNextBoundary() != -1) {
            const qsizetype end = graphemes.position();
            result += QStringView(word).sliced(start, end - start);
            if (end < word.size()) result += kBreakChance;
            start = end;
        }
    }
    return result;
}

QSize WrappingText::minimumSizeHint() const {
    const QSize natural = QLabel::minimumSizeHint();
    return {std::min(natural.width(), kMinimumWidth), natural.height()};
}

int WrappingText::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const int room = std::max(width - margins.left() - margins.right(), 1);
    // Laid out as the label lays out its text: a line taller than the font's
    // own (a character drawn from a fallback font) counts at its height.
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font());
    document.setPlainText(breakable(room));
    document.setTextWidth(room);
    return static_cast<int>(std::ceil(document.size().height())) + margins.top() + margins.bottom();
}

void WrappingText::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void WrappingText::fit() {
    const QString shown = breakable(contentsRect().width());
    if (QLabel::text() != shown) setText(shown);
}

}  // namespace lumenta
