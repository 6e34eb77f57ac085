#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace lumenta::test {

// Keyboard and screen-reader walks over a window, the way a person without a
// mouse meets it.
class FocusWalk {
public:
    // Shows and activates `window`, focuses its first Tab stop, then presses
    // Tab until focus comes back round (or leaves the window, or stops
    // moving). The widgets reached, in order, each once.
    static QList<QWidget*> tabOrder(QWidget* window);

    // The widgets a person can reach with Tab (visible, enabled, taking Tab
    // focus, not decorative) whose accessible interface has no name.
    static QList<QWidget*> unnamedTabStops(QWidget* window);

    // The nodes of the window's accessibility tree that a screen reader would
    // reach (not invisible) with no name and nothing readable under them: what
    // it could announce only by its role ("panel", "push button").
    static QStringList unnamedAccessibleNodes(QWidget* window);

    // "objectName (ClassName)" for each widget, for test messages.
    static QString describe(const QList<QWidget*>& widgets);
};

}  // namespace lumenta::test
