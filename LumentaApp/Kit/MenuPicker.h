#pragma once

#include <QComboBox>
#include <QStringList>

namespace lumenta {

// A pop-up menu of choices. `picked` follows a person's choice (mouse, keys or
// an assistive client), and only when it differs from the selected item;
// setSelectedIndex shows the state and sends nothing. With no selection (-1,
// the state matches none of the entries) every entry can be picked. It is as
// wide as its entries up to a bound, and gives way down to a smaller one when
// room is short; the shown entry then elides, so a long user-given name cannot
// widen a page.
//
// Closed, it changes only through its menu: Up, Down, Space, Return and F4
// open the menu (with the shown entry highlighted); the other keys that would
// step through the entries or search them, and the wheel, change nothing. In
// the open menu Return, Space or a click chooses.
class MenuPicker : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kMaximumWidth = 220;
    static constexpr int kMinimumWidth = 100;

    explicit MenuPicker(QWidget* parent = nullptr);

    // Puts the entries in the picker only when they differ from those it
    // shows, so a refresh neither empties an open menu nor moves its
    // highlight. True when it refilled; the selection is then to be set again.
    bool setEntries(const QStringList& entries);
    QStringList entries() const;

    int selectedIndex() const { return selected_; }
    // -1, or an index outside the entries, shows no selection.
    void setSelectedIndex(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void picked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int selected_ = -1;
};

}  // namespace lumenta
