#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <map>
#include <string>

namespace lumenta::test {

// Counts the paint events and layout requests that reach widgets while it
// lives (all of them, or only those of `root` and the widgets inside it), by an
// event filter on the application, and remembers which widgets they reached.
// Header-only, so the benchmarks use it as well as the tests.
class WidgetEventCounter final : public QObject {
public:
    explicit WidgetEventCounter(QWidget* root = nullptr) : root_(root) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~WidgetEventCounter() override {
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    }
    WidgetEventCounter(const WidgetEventCounter&) = delete;
    WidgetEventCounter& operator=(const WidgetEventCounter&) = delete;

    // Whether it remembers which widgets the events reached (on by default;
    // a benchmark that only counts turns it off, as naming costs more than
    // a small repaint).
    void setNamesKept(bool kept) { namesKept_ = kept; }

    int paints() const { return paints_; }
    int layoutRequests() const { return layoutRequests_; }
    void reset() {
        paints_ = 0;
        layoutRequests_ = 0;
        painted_.clear();
        laidOut_.clear();
        paintedWidgets_.clear();
        laidOutWidgets_.clear();
    }

    // The widgets reached since the last reset (for membership tests while they live).
    const QSet<QWidget*>& paintedWidgets() const { return paintedWidgets_; }
    const QSet<QWidget*>& laidOutWidgets() const { return laidOutWidgets_; }

    // Lets the posted work happen until a pass of the event loop adds nothing
    // (a layout pass may post another request or a repaint in turn; bounded, so
    // a view that never settles shows in the counts).
    void settle() {
        for (int pass = 0; pass < 10; ++pass) {
            const int before = paints_ + layoutRequests_;
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            if (paints_ + layoutRequests_ == before) break;
        }
    }

    // "Class#objectName" of each widget, sorted and joined, for messages.
    static std::string names(const QSet<QWidget*>& widgets) {
        QStringList lines;
        for (const QWidget* widget : widgets) lines << name(widget);
        lines.sort();
        return lines.join(QStringLiteral(", ")).toStdString();
    }

    // One line per widget reached, "Class#objectName in Class#objectName × n",
    // paints first, then layout requests.
    QStringList reached() const {
        QStringList lines;
        for (const auto& [name, count] : painted_) lines << QStringLiteral("paint  %1 × %2").arg(name).arg(count);
        for (const auto& [name, count] : laidOut_) lines << QStringLiteral("layout %1 × %2").arg(name).arg(count);
        return lines;
    }

    // A widget as the lines name it: its class and object name, and the nearest
    // ancestor with an object name when it has none of its own.
    static QString name(const QObject* object) {
        const auto label = [](const QObject* o) {
            return QString::fromLatin1(o->metaObject()->className()) +
                   (o->objectName().isEmpty() ? QString() : QLatin1Char('#') + o->objectName());
        };
        QString text = label(object);
        if (!object->objectName().isEmpty()) return text;
        for (const QObject* up = object->parent(); up; up = up->parent()) {
            if (!up->objectName().isEmpty()) return text + QStringLiteral(" in ") + label(up);
        }
        return text;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Paint || type == QEvent::LayoutRequest) && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (root_ && widget != root_ && !root_->isAncestorOf(widget)) return QObject::eventFilter(watched, event);
            if (type == QEvent::Paint) {
                ++paints_;
                if (namesKept_) ++painted_[name(watched)];
                paintedWidgets_.insert(widget);
            } else {
                ++layoutRequests_;
                if (namesKept_) ++laidOut_[name(watched)];
                laidOutWidgets_.insert(widget);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* root_ = nullptr;
    bool namesKept_ = true;
    int paints_ = 0;
    int layoutRequests_ = 0;
    std::map<QString, int> painted_;
    std::map<QString, int> laidOut_;
    QSet<QWidget*> paintedWidgets_;
    QSet<QWidget*> laidOutWidgets_;
};

}  // namespace lumenta::test
