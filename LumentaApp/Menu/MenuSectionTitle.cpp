/*
 * Makes a one-line demibold caption that assistive technology reads by its text and treats as a
 * heading.
 */
#include "LumentaApp/Menu/MenuSectionTitle.h"

#include "LumentaApp/Kit/KitAccessibility.h"

namespace lumenta {

MenuSectionTitle::MenuSectionTitle(const QString& text, QWidget* parent) : Caption(text, parent) {
    setTextFont(Look::font(Look::TextStyle::caption, QFont::DemiBold));
    setMaximumLines(1);
    setAccessibleName(text);
    KitAccessibility::markHeading(this);
}

}  // namespace lumenta
