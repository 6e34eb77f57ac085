#pragma once

#include <QAccessibleWidget>

namespace lumenta {

// An interface with no children: what the widget draws or hosts is part of
// its own name, and a client asking for a child gets none, whatever the index.
class LeafAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

}  // namespace lumenta
