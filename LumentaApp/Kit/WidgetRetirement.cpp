#include "LumentaApp/Kit/WidgetRetirement.h"

#include <QWidget>

namespace lumenta {

void retireWidget(QWidget* widget) {
    if (!widget) return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

}  // namespace lumenta
