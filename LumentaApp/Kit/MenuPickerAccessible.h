#pragma once

#include <QAccessibleWidget>

namespace lumenta {

class MenuPicker;

// The interface of a picker: a combo box named by its whole shown entry (or
// by its accessible name while nothing is chosen), labelled by its title
// labels as well as by any label that has it as its buddy. Its one child is
// the list of its entries; "show menu" and "press" open or close that menu,
// as Qt's own interface for a combo box does.
//
// Its read-only text is the whole shown entry (empty while nothing is
// chosen): a reader that takes the title from the relation reads a combo
// box's value from its text when no child reports a selection, and Qt's
// bridge carries no selection of a list. Its pieces (the word at an offset and
// the like) come from TextBoundaries, which answers at the end of the entry.
class MenuPickerAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit MenuPickerAccessible(MenuPicker* picker);

    void* interface_cast(QAccessible::InterfaceType type) override;

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match = QAccessible::AllRelations) const override;

    QStringList actionNames() const override;
    QString localizedActionDescription(const QString& actionName) const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    // The text: the shown entry, with no caret, selection or attributes.
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QString shownEntry() const;
    MenuPicker* picker() const;
};

}  // namespace lumenta
