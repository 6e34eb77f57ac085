#include "LumentaApp/Kit/MenuPickerAccessible.h"

#include "LumentaApp/Kit/MenuPicker.h"
#include "LumentaApp/Kit/TextBoundaries.h"

#include <QAbstractItemView>
#include <QKeySequence>

#include <algorithm>

namespace lumenta {

MenuPickerAccessible::MenuPickerAccessible(MenuPicker* picker) : QAccessibleWidget(picker, QAccessible::ComboBox) {}

MenuPicker* MenuPickerAccessible::picker() const { return static_cast<MenuPicker*>(widget()); }

void* MenuPickerAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString MenuPickerAccessible::shownEntry() const { return picker()->entry(picker()->currentIndex()); }

QString MenuPickerAccessible::text(QAccessible::Text t) const {
    QString text;
    switch (t) {
    case QAccessible::Name:
    case QAccessible::Value:
        // What a reader says first of a pop-up menu here is what it shows; the
        // title comes from the relation. The whole entry, even a cut one.
        text = shownEntry();
        break;
    case QAccessible::Accelerator:
        text = QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
        break;
    default:
        break;
    }
    return text.isEmpty() ? QAccessibleWidget::text(t) : text;
}

int MenuPickerAccessible::childCount() const { return 1; }

QAccessibleInterface* MenuPickerAccessible::child(int index) const {
    return index == 0 ? QAccessible::queryAccessibleInterface(picker()->view()) : nullptr;
}

int MenuPickerAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return child && child->object() == picker()->view() ? 0 : -1;
}

// The list is a window of its own, found by its own position.
QAccessibleInterface* MenuPickerAccessible::childAt(int, int) const { return nullptr; }

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> MenuPickerAccessible::relations(
    QAccessible::Relation match) const {
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found;
    if (match & QAccessible::Label) {
        for (QWidget* label : picker()->titleLabels()) {
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label))
                found.append({iface, QAccessible::Label});
        }
    }
    // A label's buddy and the like, once each.
    for (const auto& relation : QAccessibleWidget::relations(match)) {
        const bool known = std::any_of(found.begin(), found.end(), [&relation](const auto& held) {
            return held.second == relation.second && held.first->object() == relation.first->object();
        });
        if (!known) found.append(relation);
    }
    return found;
}

QStringList MenuPickerAccessible::actionNames() const { return {showMenuAction(), pressAction()}; }

QString MenuPickerAccessible::localizedActionDescription(const QString& actionName) const {
    if (actionName != showMenuAction() && actionName != pressAction()) return {};
    return QStringLiteral("Opens the menu of choices");
}

void MenuPickerAccessible::doAction(const QString& actionName) {
    if (actionName != showMenuAction() && actionName != pressAction()) return;
    if (picker()->view()->isVisible()) picker()->hidePopup();
    else picker()->showPopup();
}

QStringList MenuPickerAccessible::keyBindingsForAction(const QString&) const { return {}; }

// Clients ask with any offsets (-1 for the end); they are held to the entry.
QString MenuPickerAccessible::text(int startOffset, int endOffset) const {
    const QString entry = shownEntry();
    const int count = static_cast<int>(entry.size());
    if (endOffset < 0 || endOffset > count) endOffset = count;
    startOffset = std::clamp(startOffset, 0, count);
    if (startOffset >= endOffset) return {};
    return entry.mid(startOffset, endOffset - startOffset);
}

int MenuPickerAccessible::characterCount() const { return static_cast<int>(shownEntry().size()); }

QString MenuPickerAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const {
    return TextBoundaries::before(shownEntry(), offset, boundaryType, startOffset, endOffset);
}

QString MenuPickerAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const {
    return TextBoundaries::after(shownEntry(), offset, boundaryType, startOffset, endOffset);
}

QString MenuPickerAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                           int* endOffset) const {
    return TextBoundaries::at(shownEntry(), offset, boundaryType, startOffset, endOffset);
}

void MenuPickerAccessible::selection(int, int* startOffset, int* endOffset) const {
    if (startOffset) *startOffset = 0;
    if (endOffset) *endOffset = 0;
}

QRect MenuPickerAccessible::characterRect(int) const { return {}; }

int MenuPickerAccessible::offsetAtPoint(const QPoint&) const { return -1; }

QString MenuPickerAccessible::attributes(int, int* startOffset, int* endOffset) const {
    if (startOffset) *startOffset = 0;
    if (endOffset) *endOffset = characterCount();
    return {};
}

}  // namespace lumenta
