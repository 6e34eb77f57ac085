#pragma once

#include <QComboBox>

namespace lumenta {

// A pop-up menu of choices. `picked` follows a person's choice (mouse, keys or
// an assistive client), and only when it differs from the selected item;
// setSelectedIndex shows the state and sends nothing. It is as wide as its
// entries up to a bound, and gives way down to a smaller one when room is short;
// the shown entry then elides, so a long user-given name cannot widen a page.
class MenuPicker : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kMaximumWidth = 220;
    static constexpr int kMinimumWidth = 100;

    explicit MenuPicker(QWidget* parent = nullptr);

    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void picked(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int selected_ = -1;
};

}  // namespace lumenta
