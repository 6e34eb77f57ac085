#include "LumentaApp/Kit/KitAccessibility.h"

#include "LumentaApp/Kit/CommittingSlider.h"
#include "LumentaApp/Kit/CommittingSliderAccessible.h"
#include "LumentaApp/Kit/DisplayIconTile.h"
#include "LumentaApp/Kit/Divider.h"
#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/KitButton.h"
#include "LumentaApp/Kit/KitButtonAccessible.h"
#include "LumentaApp/Kit/LeafAccessible.h"
#include "LumentaApp/Kit/LitScreen.h"
#include "LumentaApp/Kit/MenuPicker.h"
#include "LumentaApp/Kit/MenuPickerAccessible.h"
#include "LumentaApp/Kit/ScrollAreaAccessible.h"
#include "LumentaApp/Kit/Switch.h"
#include "LumentaApp/Kit/SwitchAccessible.h"
#include "LumentaApp/Kit/SymbolView.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QAccessibleWidget>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <set>
#include <vector>

namespace lumenta {
namespace {

constexpr char kDecorative[] = "lumentaDecorative";
constexpr char kHeading[] = "lumentaHeading";
constexpr char kAnnouncement[] = "lumentaAnnouncement";

// A drawing hidden from assistive clients: invisible, no role, no name, no
// children, never focusable.
class DecorativeAccessible : public LeafAccessible {
public:
    explicit DecorativeAccessible(QWidget* widget) : LeafAccessible(widget, QAccessible::NoRole) {}

    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = true;
        return state;
    }
    QStringList actionNames() const override { return {}; }
};

// A section title: the heading role, named by its text.
class HeadingAccessible : public LeafAccessible {
public:
    explicit HeadingAccessible(QWidget* widget) : LeafAccessible(widget, QAccessible::Heading) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty()) return QAccessibleWidget::text(t);
        if (const auto* label = qobject_cast<const QLabel*>(widget())) return label->text();
        if (const auto* label = qobject_cast<const ElidedLabel*>(widget())) return label->text();
        return {};
    }
};

// Words for a screen reader to speak: readers on the desktop speak an object
// of the notification role when it becomes showing (Qt 6.4 has no call of its
// own for it). Named by its accessible name; nothing inside it.
class AnnouncementAccessible : public QAccessibleWidget {
public:
    explicit AnnouncementAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? widget()->accessibleName() : QString();
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QStringList actionNames() const override { return {}; }
};

// A tool button that opens its menu at once. Qt's own interface offers only
// "show menu" for it and does nothing when asked; here both it and "press" open
// the menu, as a click does. The menu opens after the request returns: it runs
// its own loop until it closes, which the client must not wait for.
class MenuButtonAccessible : public QAccessibleWidget {
public:
    explicit MenuButtonAccessible(QToolButton* button) : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

    QToolButton* button() const { return static_cast<QToolButton*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !button()->accessibleName().isEmpty()) return QAccessibleWidget::text(t);
        return button()->text().isEmpty() ? button()->toolTip() : button()->text();
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.pressed = button()->isDown();
        return state;
    }
    QStringList actionNames() const override {
        if (!button()->isEnabled() || !button()->menu()) return {};
        return {showMenuAction(), pressAction()};
    }
    void doAction(const QString& actionName) override {
        if (actionName != showMenuAction() && actionName != pressAction()) return;
        if (!button()->isEnabled() || !button()->menu()) return;
        QToolButton* target = button();
        QTimer::singleShot(0, target, [target] {
            if (target->isEnabled() && target->isVisible()) target->showMenu();
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// The kit's drawings beside a named control: a screen picture, a symbol.
bool drawnDecoration(const QWidget* widget) {
    return qobject_cast<const LitScreen*>(widget) || qobject_cast<const DisplayIconTile*>(widget) ||
           qobject_cast<const SymbolView*>(widget) || qobject_cast<const Divider*>(widget);
}

QAccessibleInterface* markedInterface(QWidget* widget) {
    if (KitAccessibility::isDecorative(widget)) return new DecorativeAccessible(widget);
    if (widget->property(kHeading).toBool()) return new HeadingAccessible(widget);
    if (widget->property(kAnnouncement).toBool()) return new AnnouncementAccessible(widget);
    return nullptr;
}

// Asked for each class of an object's chain, most derived first, after Qt's
// own factory: it sees every kit class before Qt falls back to a base class.
QAccessibleInterface* kitFactory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (QAccessibleInterface* marked = markedInterface(widget)) return marked;
    if (auto* button = qobject_cast<KitButton*>(widget)) return new KitButtonAccessible(button);
    if (auto* control = qobject_cast<Switch*>(widget)) return new SwitchAccessible(control);
    if (auto* slider = qobject_cast<CommittingSlider*>(widget)) return new CommittingSliderAccessible(slider);
    if (auto* picker = qobject_cast<MenuPicker*>(widget)) return new MenuPickerAccessible(picker);
    if (className == QLatin1String("QToolButton")) {
        auto* tool = qobject_cast<QToolButton*>(widget);
        if (tool && tool->popupMode() == QToolButton::InstantPopup) return new MenuButtonAccessible(tool);
    }
    // Where Qt would give a scroll area its own interface, which reads its
    // child list without checking the index.
    if (className == QLatin1String("QAbstractScrollArea") || className == QLatin1String("QScrollArea")) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return new ScrollAreaAccessible(area);
    }
    return nullptr;
}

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
        const bool words = widget->property(kAnnouncement).toBool();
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

// Qt's factory answers first for Qt's own classes (a plain QLabel), and an
// interface may already be cached: the marked one replaces whatever is there.
void replaceInterface(QWidget* widget) {
    if (QAccessibleInterface* current = QAccessible::queryAccessibleInterface(widget)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
    }
    QAccessible::registerAccessibleInterface(markedInterface(widget));
}

}  // namespace

void KitAccessibility::install() {
    // The factory list ignores a factory that is already there.
    QAccessible::installFactory(kitFactory);
    static const bool thinning = [] {
        QAccessible::installUpdateHandler(thinUpdates);
        return true;
    }();
    (void)thinning;
}

void KitAccessibility::markDecorative(QWidget* widget) {
    if (!widget || widget->property(kDecorative).toBool()) return;
    widget->setProperty(kDecorative, true);
    widget->setFocusPolicy(Qt::NoFocus);
    replaceInterface(widget);
}

void KitAccessibility::markHeading(QWidget* widget) {
    if (!widget || widget->property(kHeading).toBool()) return;
    widget->setProperty(kHeading, true);
    replaceInterface(widget);
}

void KitAccessibility::markAnnouncement(QWidget* widget) {
    if (!widget || widget->property(kAnnouncement).toBool()) return;
    widget->setProperty(kAnnouncement, true);
    widget->setFocusPolicy(Qt::NoFocus);
    replaceInterface(widget);
}

bool KitAccessibility::isDecorative(const QWidget* widget) {
    return widget && (widget->property(kDecorative).toBool() || drawnDecoration(widget));
}

}  // namespace lumenta
