#include "tests/app/support/WidgetWork.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace lumenta::test {

WidgetWork::WidgetWork(QWidget* root) : root_(root) { qApp->installEventFilter(this); }

WidgetWork::~WidgetWork() { qApp->removeEventFilter(this); }

WidgetWork::Record WidgetWork::settle() {
    // Until a pass adds nothing: a layout pass may post another request or a
    // repaint in turn (bounded, so that a view that never settles shows).
    for (int pass = 0; pass < 10; ++pass) {
        const qsizetype before = record_.painted.size() + record_.laidOut.size() + record_.events;
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
        if (record_.painted.size() + record_.laidOut.size() + record_.events == before) break;
    }
    Record done = record_;
    record_ = {};
    return done;
}

QStringList WidgetWork::names(const QSet<QWidget*>& widgets) {
    QStringList result;
    for (const QWidget* widget : widgets) {
        result << widget->objectName() + QStringLiteral(" (") + QString::fromLatin1(widget->metaObject()->className()) +
                      QLatin1Char(')');
    }
    result.sort();
    return result;
}

bool WidgetWork::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Paint || type == QEvent::LayoutRequest) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == root_ || root_->isAncestorOf(widget))) {
            ++record_.events;
            if (type == QEvent::Paint) {
                record_.painted.insert(widget);
            } else {
                record_.laidOut.insert(widget);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace lumenta::test
