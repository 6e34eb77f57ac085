#include "LumentaApp/Menu/MenuRowButton.h"

#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"

#include <QLayout>
#include <QPainter>

namespace lumenta {

MenuRowButton::MenuRowButton(QWidget* parent) : KitButton(ButtonStyle::Kind::item, parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
}

void MenuRowButton::adopt(QWidget* child) {
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
    child->setFocusPolicy(Qt::NoFocus);
}

QSize MenuRowButton::sizeHint() const {
    return layout() ? layout()->sizeHint() : QSize(0, 0);
}

QSize MenuRowButton::minimumSizeHint() const {
    return layout() ? QSize(0, layout()->minimumSize().height()) : QSize(0, 0);
}

void MenuRowButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = Look::rounded(QRectF(rect()), metrics::kItemRadius);
    paintBackground(painter, shape, metrics::kItemRadius);
    paintFocus(painter, shape);
}

}  // namespace lumenta
