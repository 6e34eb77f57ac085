#include "LumentaApp/Kit/FlatButton.h"

#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/FocusRing.h"
#include "LumentaApp/Kit/Look.h"

#include <QPainter>

namespace lumenta {

FlatButton::FlatButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setFlat(true);
    FocusRing::watch();
}

void FlatButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!FocusRing::visible(this) || !(focusPolicy() & Qt::TabFocus)) return;
    QPainter painter(this);
    Look::paintSelectableFocus(painter, QRectF(rect()), 6, Brand::accent(palette()));
}

}  // namespace lumenta
