/*
 * Sets an ElidedLabel to the caption font and the secondary tone.
 */
#include "LumentaApp/Kit/Caption.h"

namespace lumenta {

Caption::Caption(const QString& text, QWidget* parent) : ElidedLabel(text, parent) {
    setTextFont(Look::font(Look::TextStyle::caption));
    setTone(Look::Tone::secondary);
}

}  // namespace lumenta
