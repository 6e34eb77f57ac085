#include "LumentaApp/Kit/KitAccessibility.h"

#include "LumentaApp/Kit/AccessibilityUpdates.h"
#include "LumentaApp/Kit/ChipButton.h"
#include "LumentaApp/Kit/CommittingSlider.h"
#include "LumentaApp/Kit/CommittingSliderAccessible.h"
#include "LumentaApp/Kit/DisplayIconTile.h"
#include "LumentaApp/Kit/Divider.h"
#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/KitButton.h"
#include "LumentaApp/Kit/KitButtonAccessible.h"
#include "LumentaApp/Kit/LeafAccessible.h"
#include "LumentaApp/Kit/LineEditAccessible.h"
#include "LumentaApp/Kit/LitScreen.h"
#include "LumentaApp/Kit/MenuPicker.h"
#include "LumentaApp/Kit/MenuPickerAccessible.h"
#include "LumentaApp/Kit/ScrollAreaAccessible.h"
#include "LumentaApp/Kit/SegmentAccessible.h"
#include "LumentaApp/Kit/SegmentedControl.h"
#include "LumentaApp/Kit/Switch.h"
#include "LumentaApp/Kit/SwitchAccessible.h"
#include "LumentaApp/Kit/SymbolView.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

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
class AnnouncementAccessible : public LeafAccessible {
public:
    explicit AnnouncementAccessible(QWidget* widget) : LeafAccessible(widget, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? widget()->accessibleName() : QString();
    }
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
    // A segment belongs to its control from the moment it is made.
    if (auto* segment = qobject_cast<ChipButton*>(widget); segment && qobject_cast<SegmentedControl*>(segment->parentWidget()))
        return new SegmentAccessible(segment);
    if (auto* button = qobject_cast<KitButton*>(widget)) return new KitButtonAccessible(button);
    if (auto* control = qobject_cast<Switch*>(widget)) return new SwitchAccessible(control);
    if (auto* slider = qobject_cast<CommittingSlider*>(widget)) return new CommittingSliderAccessible(slider);
    if (auto* picker = qobject_cast<MenuPicker*>(widget)) return new MenuPickerAccessible(picker);
    if (className == QLatin1String("QToolButton")) {
        auto* tool = qobject_cast<QToolButton*>(widget);
        if (tool && tool->popupMode() == QToolButton::InstantPopup) return new MenuButtonAccessible(tool);
    }
    // Where Qt would give a text field its own interface, which loops for ever
    // when asked for the word at the end of the text. A spin box's field is
    // left to its box, as Qt leaves it.
    if (className == QLatin1String("QLineEdit")) {
        auto* field = qobject_cast<QLineEdit*>(widget);
        if (field && field->objectName() != QLatin1String("qt_spinbox_lineedit")) return new LineEditAccessible(field);
    }
    // Where Qt would give a scroll area its own interface, which reads its
    // child list without checking the index.
    if (className == QLatin1String("QAbstractScrollArea") || className == QLatin1String("QScrollArea")) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return new ScrollAreaAccessible(area);
    }
    return nullptr;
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
    AccessibilityUpdates::thin();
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

bool KitAccessibility::isAnnouncement(const QWidget* widget) {
    return widget && widget->property(kAnnouncement).toBool();
}

bool KitAccessibility::isDecorative(const QWidget* widget) {
    return widget && (widget->property(kDecorative).toBool() || drawnDecoration(widget));
}

}  // namespace lumenta
