#include "LumentaApp/MainWindow/SidebarAccessible.h"

#include "LumentaApp/MainWindow/Sidebar.h"
#include "LumentaApp/MainWindow/SidebarDisplayRow.h"
#include "LumentaApp/MainWindow/SidebarPageRow.h"
#include "LumentaApp/MainWindow/SidebarTitleRow.h"

#include <QAccessibleWidget>
#include <QListWidget>
#include <QPushButton>

namespace lumenta {
namespace {

Sidebar* sidebarOf(const QWidget* row) {
    for (QWidget* up = row ? row->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto* sidebar = qobject_cast<Sidebar*>(up)) return sidebar;
    }
    return nullptr;
}

// The sidebar: a list of its current rows.
class SidebarInterface final : public QAccessibleWidget {
public:
    explicit SidebarInterface(Sidebar* sidebar) : QAccessibleWidget(sidebar, QAccessible::List) {}

    Sidebar* sidebar() const { return static_cast<Sidebar*>(widget()); }

    int childCount() const override { return sidebar()->count(); }

    QAccessibleInterface* child(int index) const override {
        QListWidgetItem* entry = sidebar()->item(index);
        QWidget* row = entry ? sidebar()->itemWidget(entry) : nullptr;
        return row ? QAccessible::queryAccessibleInterface(row) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        return sidebar()->rowOf(qobject_cast<const QWidget*>(child->object()));
    }

    QAccessibleInterface* focusChild() const override {
        if (!sidebar()->hasFocus()) return nullptr;
        return child(sidebar()->currentRow());
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        for (int index = 0; index < childCount(); ++index) {
            QAccessibleInterface* row = child(index);
            if (row && row->rect().contains(x, y)) return row;
        }
        return nullptr;
    }
};

// One row: a heading, a page, a display (with its buttons) or the empty note.
class SidebarRowInterface final : public QAccessibleWidget {
public:
    explicit SidebarRowInterface(QWidget* row) : QAccessibleWidget(row, QAccessible::ListItem) {}

    QAccessible::Role role() const override {
        if (const auto* title = qobject_cast<const SidebarTitleRow*>(widget()))
            return title->kind() == SidebarTitleRow::Kind::section ? QAccessible::Heading : QAccessible::StaticText;
        return QAccessible::ListItem;
    }

    bool isValid() const override { return QAccessibleWidget::isValid() && sidebarOf(widget()) != nullptr; }

    QListWidgetItem* entry() const {
        Sidebar* sidebar = sidebarOf(widget());
        const int row = sidebar ? sidebar->rowOf(widget()) : -1;
        return row < 0 ? nullptr : sidebar->item(row);
    }

    QAccessibleInterface* parent() const override {
        Sidebar* sidebar = sidebarOf(widget());
        return sidebar ? QAccessible::queryAccessibleInterface(sidebar) : nullptr;
    }

    // The name is the one the sidebar gives the row's entry. The row itself is
    // asked nothing: a client may ask while the row is still being built (its
    // pieces announce themselves), before the row has any pieces to read.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            if (QListWidgetItem* item = entry()) {
                const QString spoken = item->data(Qt::AccessibleTextRole).toString();
                if (!spoken.isEmpty()) return spoken;
            }
            return widget()->accessibleName();
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        QListWidgetItem* item = entry();
        if (item && (item->flags() & Qt::ItemIsSelectable)) {
            state.selectable = true;
            state.selected = item->isSelected();
            state.focusable = true;
            Sidebar* sidebar = sidebarOf(widget());
            state.focused = sidebar->hasFocus() && sidebar->currentItem() == item;
        }
        return state;
    }

    // A display row in the sidebar shows its "Turn On" button (while the
    // display is off); the picture and texts are said by the row's name.
    QPushButton* button() const {
        const auto* display = entry() ? qobject_cast<const SidebarDisplayRow*>(widget()) : nullptr;
        QPushButton* turnOn = display ? display->turnOnButton() : nullptr;
        return turnOn && !turnOn->isHidden() ? turnOn : nullptr;
    }

    int childCount() const override { return button() ? 1 : 0; }

    QAccessibleInterface* child(int index) const override {
        QPushButton* turnOn = index == 0 ? button() : nullptr;
        return turnOn ? QAccessible::queryAccessibleInterface(turnOn) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        QPushButton* turnOn = button();
        return child && turnOn && child->object() == turnOn ? 0 : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* turnOn = child(0);
        return turnOn && turnOn->rect().contains(x, y) ? turnOn : nullptr;
    }

    // Only rows that can be selected have actions.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface && role() != QAccessible::ListItem) return nullptr;
        return QAccessibleWidget::interface_cast(type);
    }

    // Selecting the row is what a click does; toggling a selected row keeps it.
    QStringList actionNames() const override {
        return {pressAction(), toggleAction(), setFocusAction()};
    }

    void doAction(const QString& name) override {
        Sidebar* sidebar = sidebarOf(widget());
        const int row = sidebar ? sidebar->rowOf(widget()) : -1;
        if (row < 0) return;
        if (name == pressAction() || name == toggleAction() || name == setFocusAction()) {
            sidebar->activateRow(row);
            if (name == setFocusAction()) sidebar->setFocus(Qt::OtherFocusReason);
        }
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("lumenta::Sidebar")) {
        if (auto* sidebar = qobject_cast<Sidebar*>(widget)) return new SidebarInterface(sidebar);
    }
    if (className == QLatin1String("lumenta::SidebarDisplayRow") || className == QLatin1String("lumenta::SidebarPageRow") ||
        className == QLatin1String("lumenta::SidebarTitleRow")) {
        return new SidebarRowInterface(widget);
    }
    return nullptr;
}

}  // namespace

void SidebarAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    (void)installed;
}

void SidebarAccessible::childrenChanged(QWidget* sidebar) {
    if (!QAccessible::isActive()) return;
    // Each row is announced as a new child. (A reorder of the whole list reaches
    // AT-SPI clients as a children-changed signal of a signature they reject.)
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(sidebar);
    for (int index = 0; list && index < list->childCount(); ++index) {
        QAccessibleInterface* row = list->child(index);
        if (!row || !row->object()) continue;
        QAccessibleEvent created(row->object(), QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&created);
    }
}

}  // namespace lumenta
