#include "tests/app/support/FocusWalk.h"

#include "LumentaApp/Kit/KitAccessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace lumenta::test {
namespace {

bool takesTab(const QWidget* widget, const QWidget* window) {
    return widget->isVisibleTo(window) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
           !widget->focusProxy() && !KitAccessibility::isDecorative(widget);
}

QWidget* firstTabStop(QWidget* window) {
    for (QWidget* widget = window->nextInFocusChain(); widget && widget != window;
         widget = widget->nextInFocusChain()) {
        if (widget->window() == window && takesTab(widget, window)) return widget;
    }
    return nullptr;
}

QString role(QAccessible::Role role) { return QString::number(static_cast<int>(role), 16); }

// Appends the path of every unnamed leaf under `node`; true when something
// under it (or itself) can be read.
bool collectUnnamed(QAccessibleInterface* node, const QString& path, QStringList& unnamed) {
    if (!node || !node->isValid() || node->state().invisible) return false;
    const bool named = !node->text(QAccessible::Name).trimmed().isEmpty();
    const QString here = path + QLatin1Char('/') +
                         (node->object() && !node->object()->objectName().isEmpty()
                              ? node->object()->objectName()
                              : (node->object() ? QString::fromLatin1(node->object()->metaObject()->className())
                                                : QStringLiteral("?"))) +
                         QStringLiteral("[role 0x") + role(node->role()) + QLatin1Char(']');
    bool readableChild = false;
    bool shownChild = false;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        shownChild = shownChild || (child && child->isValid() && !child->state().invisible);
        readableChild = collectUnnamed(child, here, unnamed) || readableChild;
    }
    if (named || readableChild) return true;
    // An unnamed container is reported through its unnamed leaves.
    if (!shownChild) unnamed << here;
    return false;
}

}  // namespace

QList<QWidget*> FocusWalk::tabOrder(QWidget* window) {
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QList<QWidget*> reached;
    QWidget* first = firstTabStop(window);
    if (!first) return reached;
    first->setFocus(Qt::TabFocusReason);
    QWidget* current = QApplication::focusWidget();
    // Bounded, so that a focus chain that never closes cannot hang a test.
    for (int step = 0; step < 1000 && current && current->window() == window && !reached.contains(current);
         ++step) {
        reached << current;
        QTest::keyClick(current, Qt::Key_Tab);
        current = QApplication::focusWidget();
    }
    return reached;
}

QList<QWidget*> FocusWalk::unnamedTabStops(QWidget* window) {
    QList<QWidget*> unnamed;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->window() != window || !takesTab(widget, window)) continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty()) unnamed << widget;
    }
    return unnamed;
}

QStringList FocusWalk::unnamedAccessibleNodes(QWidget* window) {
    QStringList unnamed;
    collectUnnamed(QAccessible::queryAccessibleInterface(window), {}, unnamed);
    return unnamed;
}

QString FocusWalk::describe(const QList<QWidget*>& widgets) {
    QStringList parts;
    for (const QWidget* widget : widgets) {
        parts << widget->objectName() + QStringLiteral(" (") + QString::fromLatin1(widget->metaObject()->className()) +
                     QLatin1Char(')');
    }
    return parts.join(QStringLiteral(", "));
}

}  // namespace lumenta::test
