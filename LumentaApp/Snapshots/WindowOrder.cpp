#include "LumentaApp/Snapshots/WindowOrder.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace lumenta {

WindowOrder::WindowOrder(QObject* parent) : QObject(parent) {
    if (qApp != nullptr) qApp->installEventFilter(this);
}

WindowOrder::~WindowOrder() {
    if (qApp != nullptr) qApp->removeEventFilter(this);
}

void WindowOrder::note(QWidget* widget) const {
    const bool known = std::any_of(noted_.begin(), noted_.end(),
                                   [widget](const QPointer<QWidget>& each) { return each.data() == widget; });
    if (!known) noted_.emplace_back(widget);
}

bool WindowOrder::eventFilter(QObject* watched, QEvent* event) {
    if (watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow()) note(widget);
    }
    return QObject::eventFilter(watched, event);
}

std::vector<QWidget*> WindowOrder::windows() const {
    std::erase_if(noted_, [](const QPointer<QWidget>& each) { return each.isNull(); });
    for (QWidget* widget : QApplication::topLevelWidgets()) note(widget);
    std::vector<QWidget*> result;
    for (const QPointer<QWidget>& each : noted_) {
        if (each->isWindow()) result.push_back(each.data());
    }
    return result;
}

}  // namespace lumenta
