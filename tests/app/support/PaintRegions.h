#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

#include <map>

namespace lumenta::test {

// Where each widget's paint events fell while it lives, in its window's
// coordinates (an event filter on the application).
class PaintRegions final : public QObject {
public:
    PaintRegions() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintRegions() override { QCoreApplication::instance()->removeEventFilter(this); }
    PaintRegions(const PaintRegions&) = delete;
    PaintRegions& operator=(const PaintRegions&) = delete;

    std::map<QWidget*, QRegion> regions;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const QPoint offset = widget->mapTo(widget->window(), QPoint());
            regions[widget] += static_cast<QPaintEvent*>(event)->region().translated(offset);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace lumenta::test
