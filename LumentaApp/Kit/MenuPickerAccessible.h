#pragma once

#include <QAccessibleWidget>

namespace lumenta {

class MenuPicker;

// The interface of a picker: a combo box named by its whole shown entry (or
// by its accessible name while nothing is chosen), labelled by its title
// labels as well as by any label that has it as its buddy. Its one child is
// the list of its entries; "show menu" and "press" open or close that menu,
// as Qt's own interface for a combo box does.
class MenuPickerAccessible final : public QAccessibleWidget {
public:
    explicit MenuPickerAccessible(MenuPicker* picker);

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

private:
    MenuPicker* picker() const;
};

}  // namespace lumenta
