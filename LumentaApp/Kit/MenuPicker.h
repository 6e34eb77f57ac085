#pragma once

#include <QComboBox>
#include <QList>
#include <QPointer>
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
    static constexpr int kMaximumWidth = 260;
    static constexpr int kMinimumWidth = 100;

    explicit MenuPicker(QWidget* parent = nullptr);

    // Puts the entries in the picker only when they differ from those it
    // shows, so a refresh neither empties an open menu nor moves its
    // highlight. True when it refilled; the selection is then to be set again.
    // An entry past ShownText's bound shows (and is measured) only by its
    // start; the whole entry stays its accessible text.
    bool setEntries(const QStringList& entries);
    // The whole entries, as given.
    QStringList entries() const;
    // The whole entry at `index`; empty outside the entries.
    QString entry(int index) const;

    // The labels that say what the picker chooses, in reading order (a row's
    // title, then any word between it and the picker). The picker shows its
    // entries in the first label's font, and follows it when it changes, so
    // an entry reads at the size of the title beside it rather than at the
    // size the desktop's font and style give pickers.
    void setTitleLabels(const QList<QWidget*>& labels);
    QList<QWidget*> titleLabels() const;
    // A row's rule: `control`, when it is a picker not yet labelled, is
    // labelled by the row's `title`.
    static void labelInRow(QWidget* control, QWidget* title);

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
    // Takes the first title label's font, when it differs.
    void followTitleFont();

    int selected_ = -1;
    QList<QPointer<QWidget>> titleLabels_;
};

}  // namespace lumenta
