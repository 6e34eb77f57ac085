#include "LumentaApp/Kit/WidgetRetirement.h"

#include "LumentaApp/Kit/FocusRing.h"

#include <QList>
#include <QWidget>

namespace lumenta {

namespace {

bool takesTab(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy() && widget->isVisible() &&
           widget->isEnabled();
}

}  // namespace

void handFocusOn(QWidget* leaving) {
    if (!leaving || leaving->isWindow()) return;
    QWidget* window = leaving->window();
    QWidget* focused = window->focusWidget();
    if (!focused || (focused != leaving && !leaving->isAncestorOf(focused))) return;
    // The window's Tab order, from its first stop to its last (the chain is a
    // ring through the window itself), split at the focused widget.
    QList<QWidget*> after;
    QList<QWidget*> before;
    bool past = false;
    for (QWidget* widget = window->nextInFocusChain(); widget && widget != window; widget = widget->nextInFocusChain()) {
        if (widget == focused) past = true;
        else if (widget != leaving && !leaving->isAncestorOf(widget) && takesTab(widget)) (past ? after : before) << widget;
    }
    // As a Tab would, while the person moves around with keys (the style then
    // keeps drawing its ring); else as any other move.
    const Qt::FocusReason reason = FocusRing::keyboardInUse() ? Qt::TabFocusReason : Qt::OtherFocusReason;
    for (QWidget* scope = leaving->parentWidget(); scope; scope = scope->parentWidget()) {
        for (QWidget* next : after)
            if (scope->isAncestorOf(next)) return next->setFocus(reason);
        for (auto previous = before.crbegin(); previous != before.crend(); ++previous)
            if (scope->isAncestorOf(*previous)) return (*previous)->setFocus(reason);
        if (scope == window) break;
    }
}

void retireWidget(QWidget* widget) {
    if (!widget) return;
    handFocusOn(widget);
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

}  // namespace lumenta
