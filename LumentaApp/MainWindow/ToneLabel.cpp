#include "LumentaApp/MainWindow/ToneLabel.h"

#include <QEvent>

namespace lumenta {

ToneLabel::ToneLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
}

void ToneLabel::setTone(Look::Tone tone) {
    tone_ = tone;
    colour_.reset();
    apply();
}

void ToneLabel::setColour(const QColor& colour) {
    colour_ = colour;
    apply();
}

void ToneLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) apply();
}

void ToneLabel::apply() {
    if (applying_) return;
    applying_ = true;
    // The tone is taken from the surroundings, not from this label's own
    // (already toned) foreground.
    const QPalette base = parentWidget() ? parentWidget()->palette() : QPalette();
    QPalette own = palette();
    const QColor colour = colour_ ? *colour_ : Look::tone(base, tone_);
    own.setColor(QPalette::WindowText, colour);
    own.setColor(QPalette::Text, colour);
    setPalette(own);
    applying_ = false;
}

}  // namespace lumenta
