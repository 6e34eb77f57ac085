#include "LumentaApp/DisplayPage/SelectableNote.h"

#include "LumentaApp/Kit/Look.h"

#include <QEvent>

namespace lumenta {

SelectableNote::SelectableNote(QWidget* parent) : QLabel(parent) {
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFont(Look::font(Look::TextStyle::caption));
    recolour();
}

void SelectableNote::setNote(const QString& text, const QColor& colour) {
    if (text != this->text()) setText(text);
    std::optional<QColor> wanted;
    if (colour.isValid()) wanted = colour;
    if (wanted == colour_) return;
    colour_ = wanted;
    recolour();
}

QColor SelectableNote::colour() const { return palette().color(QPalette::WindowText); }

void SelectableNote::recolour() {
    // The parent's palette gives the tone, so a theme switch reaches the text.
    const QPalette base = parentWidget() ? parentWidget()->palette() : QPalette();
    const QColor ink = colour_.value_or(Look::tone(base, Look::Tone::secondary));
    if (palette().color(QPalette::WindowText) == ink && testAttribute(Qt::WA_SetPalette)) return;
    recolouring_ = true;
    QPalette tinted = palette();
    tinted.setColor(QPalette::WindowText, ink);
    tinted.setColor(QPalette::Text, ink);
    setPalette(tinted);
    recolouring_ = false;
}

void SelectableNote::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (recolouring_) return;
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) recolour();
}

}  // namespace lumenta
