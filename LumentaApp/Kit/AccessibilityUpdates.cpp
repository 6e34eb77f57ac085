#include "LumentaApp/Kit/AccessibilityUpdates.h"

#include "LumentaApp/Kit/KitAccessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <set>
#include <vector>

namespace lumenta {
namespace {

// Whether clients learn of the event otherwise, or have no use for it. Qt
// tells them of every widget down a subtree: each label a disabled container
// takes along (twice: enabled and sensitive), each descendant of a hidden one,
// each text set on a widget still being built. A change that rebuilds a page
// sends hundreds, a flood in which a screen reader drops the very alert it
// should speak. What is dropped is still answered when asked.
bool toldOtherwise(const QAccessibleEvent* event) {
    const auto* widget = qobject_cast<const QWidget*>(event->object());
    if (!widget) return false;
    switch (event->type()) {
    case QAccessible::StateChanged: {
        // Readers follow the sensitivity of what can take the focus.
        QAccessible::State onlyDisabled;
        onlyDisabled.disabled = true;
        return static_cast<const QAccessibleStateChangeEvent*>(event)->changedStates() == onlyDisabled &&
               widget->focusPolicy() == Qt::NoFocus;
    }
    case QAccessible::ObjectHide:
        // The ancestor that went out of view was told.
        return widget->parentWidget() && !widget->parentWidget()->isVisible();
    case QAccessible::NameChanged:
    case QAccessible::DescriptionChanged:
        // A widget out of view is read afresh when it comes into view.
        return !widget->isVisible();
    default: return false;
    }
}

// Widgets that came into view since the event loop last ran. Qt tells of each
// descendant of a widget being shown, before the widget itself: they go out
// together once the loop runs again, as one event for the outermost widget of
// each subtree, and none for a widget that has gone again by then.
std::vector<QPointer<QWidget>>& shownLately() {
    static std::vector<QPointer<QWidget>> widgets;
    return widgets;
}

void forward(QAccessibleEvent* event) {
    // The bridge is what Qt calls with no handler installed.
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

void tellShown() {
    std::vector<QPointer<QWidget>> shown;
    shown.swap(shownLately());
    std::set<const QWidget*> batch;
    for (const auto& widget : shown)
        if (widget) batch.insert(widget.data());
    for (const auto& widget : shown) {
        if (!widget || !widget->isVisible()) continue;
        bool withAncestor = false;
        // Words for a reader are told as they come into view, whatever comes with them.
        const bool words = KitAccessibility::isAnnouncement(widget.data());
        for (const QWidget* up = widget->parentWidget(); up && !words && !withAncestor; up = up->parentWidget())
            withAncestor = batch.count(up) > 0;
        if (withAncestor) continue;
        QAccessibleEvent event(widget.data(), QAccessible::ObjectShow);
        forward(&event);
    }
}

void thinUpdates(QAccessibleEvent* event) {
    // With no client, Qt drops every event itself.
    if (!QAccessible::isActive() || toldOtherwise(event)) return;
    if (auto* widget = qobject_cast<QWidget*>(event->object()); widget && event->type() == QAccessible::ObjectShow) {
        if (shownLately().empty()) QTimer::singleShot(0, qApp, tellShown);
        shownLately().emplace_back(widget);
        return;
    }
    forward(event);
}

}  // namespace

void AccessibilityUpdates::thin() {
    static const bool installed = [] {
        QAccessible::installUpdateHandler(thinUpdates);
        return true;
    }();
    (void)installed;
}

}  // namespace lumenta
