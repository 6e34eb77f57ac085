#pragma once

#include <QList>
#include <QMenu>
#include <QPoint>

class QAction;

namespace lumenta {

// A menu that belongs to one widget: its context menu or its button's menu.
// It is the widget's child on the heap and never runs an event loop of its
// own, so the widget may be deleted while it is open (a view made again under
// it) and takes the menu with it. It closes as soon as the widget hides or is
// taken from its parent, as a view that is made again first does with its old
// widgets, so nothing it offers is chosen for a widget that is gone.
class WidgetMenu final : public QMenu {
    Q_OBJECT
public:
    // A menu kept for `owner` (a button's menu, shown again and again).
    explicit WidgetMenu(QWidget* owner);

    // A menu for one showing, deleted once it has closed.
    static WidgetMenu* once(QWidget* owner);

    // Pops up a menu of `actions` (they stay the owner's) for `owner` at
    // `globalPosition`, without waiting for it. While one popped up so is
    // still open for the owner, that one is returned and no second one opens
    // (a request by key and by the platform for the same press).
    static WidgetMenu* popUp(QWidget* owner, const QList<QAction*>& actions, const QPoint& globalPosition);

    QWidget* owner() const { return owner_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* owner_;
};

}  // namespace lumenta
