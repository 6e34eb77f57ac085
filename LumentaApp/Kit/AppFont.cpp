#include "LumentaApp/Kit/AppFont.h"

#include <QApplication>
#include <QFontInfo>

namespace lumenta {

void AppFont::install() {
    QFont font = QApplication::font();
    const QString drawn = QFontInfo(font).family();
    if (drawn.isEmpty() || drawn == font.family()) return;
    font.setFamilies({drawn});
    QApplication::setFont(font);
}

}  // namespace lumenta
