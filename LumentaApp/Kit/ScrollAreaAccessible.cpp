#include "LumentaApp/Kit/ScrollAreaAccessible.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace lumenta {

ScrollAreaAccessible::ScrollAreaAccessible(QAbstractScrollArea* area) : QAccessibleWidget(area, QAccessible::Client) {}

QAbstractScrollArea* ScrollAreaAccessible::area() const { return static_cast<QAbstractScrollArea*>(widget()); }

QWidgetList ScrollAreaAccessible::parts() const {
    QWidgetList parts;
    QAbstractScrollArea* scroll = area();
    if (QWidget* viewport = scroll->viewport()) parts << viewport;
    // A bar sits in a container of the area's own; the container is the child.
    for (const QScrollBar* bar : {scroll->horizontalScrollBar(), scroll->verticalScrollBar()}) {
        if (bar && bar->isVisible() && bar->parentWidget()) parts << bar->parentWidget();
    }
    if (QWidget* corner = scroll->cornerWidget(); corner && corner->isVisible()) parts << corner;
    return parts;
}

bool ScrollAreaAccessible::isValid() const { return QAccessibleWidget::isValid() && area()->viewport(); }

int ScrollAreaAccessible::childCount() const { return static_cast<int>(parts().size()); }

QAccessibleInterface* ScrollAreaAccessible::child(int index) const {
    const QWidgetList children = parts();
    if (index < 0 || index >= children.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(children.at(index));
}

int ScrollAreaAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child || !child->object() || !child->object()->isWidgetType()) return -1;
    return static_cast<int>(parts().indexOf(static_cast<QWidget*>(child->object())));
}

QAccessibleInterface* ScrollAreaAccessible::childAt(int x, int y) const {
    if (!area()->isVisible()) return nullptr;
    const QPoint point(x, y);
    for (QWidget* part : parts()) {
        if (QRect(part->mapToGlobal(QPoint()), part->size()).contains(point))
            return QAccessible::queryAccessibleInterface(part);
    }
    return nullptr;
}

}  // namespace lumenta
