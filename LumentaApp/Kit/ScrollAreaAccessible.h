#pragma once

#include <QAccessibleWidget>

class QAbstractScrollArea;

namespace lumenta {

// The interface of a scroll area: its viewport, then the containers of the
// scroll bars that show, then a shown corner widget, as Qt's own interface
// lists them. Every index is checked: a client holding an index from before a
// scroll bar hid (or a page was rebuilt) gets nothing back, never a read past
// the end of the list.
class ScrollAreaAccessible final : public QAccessibleWidget {
public:
    explicit ScrollAreaAccessible(QAbstractScrollArea* area);

    bool isValid() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    QAbstractScrollArea* area() const;
    // The widgets that stand for the children, read afresh on each call.
    QWidgetList parts() const;
};

}  // namespace lumenta
