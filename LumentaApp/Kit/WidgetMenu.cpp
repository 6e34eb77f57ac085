#include "LumentaApp/Kit/WidgetMenu.h"

#include <QEvent>

namespace lumenta {

namespace {

// Marks the menus made for one showing, which popUp() looks for.
const char* const kOnce = "lumentaOnce";

}  // namespace

WidgetMenu::WidgetMenu(QWidget* owner) : QMenu(owner), owner_(owner) {
    // The owner is the parent, so it outlives the menu; watching it needs no
    // removal.
    owner->installEventFilter(this);
}

WidgetMenu* WidgetMenu::once(QWidget* owner) {
    auto* menu = new WidgetMenu(owner);
    menu->setProperty(kOnce, true);
    // Later: a chosen entry runs after the menu hid. The deletion waits for
    // the loop that is running now, however deep the entry's work goes.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    return menu;
}

WidgetMenu* WidgetMenu::popUp(QWidget* owner, const QList<QAction*>& actions, const QPoint& globalPosition) {
    for (auto* open : owner->findChildren<WidgetMenu*>(QString(), Qt::FindDirectChildrenOnly))
        if (open->property(kOnce).toBool() && open->isVisible()) return open;
    WidgetMenu* menu = once(owner);
    menu->addActions(actions);
    menu->popup(globalPosition);
    return menu;
}

bool WidgetMenu::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_ && isVisible()) {
        switch (event->type()) {
        case QEvent::Hide:
        case QEvent::ParentChange:
            hide();
            break;
        default:
            break;
        }
    }
    return QMenu::eventFilter(watched, event);
}

}  // namespace lumenta
