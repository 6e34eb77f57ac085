#include "LumentaApp/Kit/KitAccessibility.h"

#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/KitButton.h"
#include "LumentaApp/Kit/KitButtonAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace lumenta {
namespace {

constexpr char kDecorative[] = "lumentaDecorative";
constexpr char kHeading[] = "lumentaHeading";

// A drawing hidden from assistive clients: invisible, no role, no name, no
// children, never focusable.
class DecorativeAccessible : public QAccessibleWidget {
public:
    explicit DecorativeAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}

    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = true;
        return state;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QStringList actionNames() const override { return {}; }
};

// A section title: the heading role, named by its text.
class HeadingAccessible : public QAccessibleWidget {
public:
    explicit HeadingAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Heading) {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !widget()->accessibleName().isEmpty()) return QAccessibleWidget::text(t);
        if (const auto* label = qobject_cast<const QLabel*>(widget())) return label->text();
        if (const auto* label = qobject_cast<const ElidedLabel*>(widget())) return label->text();
        return {};
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

QAccessibleInterface* markedInterface(QWidget* widget) {
    if (widget->property(kDecorative).toBool()) return new DecorativeAccessible(widget);
    if (widget->property(kHeading).toBool()) return new HeadingAccessible(widget);
    return nullptr;
}

// Asked for each class of an object's chain, most derived first, after Qt's
// own factory: it sees every kit class before Qt falls back to a base class.
QAccessibleInterface* kitFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (QAccessibleInterface* marked = markedInterface(widget)) return marked;
    if (auto* button = qobject_cast<KitButton*>(widget)) return new KitButtonAccessible(button);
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
}

void KitAccessibility::markDecorative(QWidget* widget) {
    if (!widget || isDecorative(widget)) return;
    widget->setProperty(kDecorative, true);
    widget->setFocusPolicy(Qt::NoFocus);
    replaceInterface(widget);
}

void KitAccessibility::markHeading(QWidget* widget) {
    if (!widget || widget->property(kHeading).toBool()) return;
    widget->setProperty(kHeading, true);
    replaceInterface(widget);
}

bool KitAccessibility::isDecorative(const QWidget* widget) {
    return widget && widget->property(kDecorative).toBool();
}

}  // namespace lumenta
