#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>

class QWidget;

namespace lumenta::test {

// Records the work a widget tree does while it lives: every paint and every
// layout request received by `root` or a widget inside it, so a test can see
// that handing a view what it already shows costs nothing, and what a change
// repaints.
class WidgetWork final : public QObject {
public:
    explicit WidgetWork(QWidget* root);
    ~WidgetWork() override;

    // Lets the posted work happen (layout requests, repaints) and returns what
    // was recorded since the last call.
    struct Record {
        QSet<QWidget*> painted;
        QSet<QWidget*> laidOut;
        qsizetype events = 0;
    };
    Record settle();

    // "objectName (Class)" of each widget, sorted, for messages.
    static QStringList names(const QSet<QWidget*>& widgets);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* root_;
    Record record_;
};

}  // namespace lumenta::test
