#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

namespace lumenta {

// The accessible face of the page's choice tiles (resolution sizes, screens on
// the map): a button that is checked while it is the current choice, whose
// press and toggle act as a click. A toggle never flips the checked state
// itself; the owner sets it from the state the click leads to.
class TileAccessible : public QAccessibleWidget {
public:
    explicit TileAccessible(QAbstractButton* button);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& name) override;

protected:
    QAbstractButton* button() const;
};

}  // namespace lumenta
