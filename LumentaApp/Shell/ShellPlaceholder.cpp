/*
 * Paints its title centred in half-transparent window-text colour, reports the given size as its
 * size hint, and uses the title as its accessible name.
 */
#include "LumentaApp/Shell/ShellPlaceholder.h"

#include <QPainter>

namespace lumenta {

ShellPlaceholder::ShellPlaceholder(const QString& title, QSize size, QWidget* parent)
    : QWidget(parent), title_(title), size_(size) {
    setAccessibleName(title);
}

void ShellPlaceholder::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor text = palette().color(QPalette::WindowText);
    text.setAlphaF(0.5);
    painter.setPen(text);
    painter.drawText(rect(), Qt::AlignCenter, title_);
}

}  // namespace lumenta
