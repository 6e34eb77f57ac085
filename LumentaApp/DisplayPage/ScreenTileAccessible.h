#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

namespace lumenta {

// The accessible face of a screen on the arrangement map: a button, selected
// while it is the map's choice, whose press acts as a click (it selects the
// screen), as the kit's choice buttons are.
class ScreenTileAccessible : public QAccessibleWidget {
public:
    explicit ScreenTileAccessible(QAbstractButton* button);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& name) override;

protected:
    QAbstractButton* button() const;
};

}  // namespace lumenta
