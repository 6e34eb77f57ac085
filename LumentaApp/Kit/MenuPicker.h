#pragma once

#include <QComboBox>

namespace lumenta {

// A pop-up menu of choices. `picked` follows a person's choice (mouse, keys or
// an assistive client), and only when it differs from the selected item;
// setSelectedIndex shows the state and sends nothing.
class MenuPicker : public QComboBox {
    Q_OBJECT
public:
    explicit MenuPicker(QWidget* parent = nullptr);

    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);

signals:
    void picked(int index);

private:
    int selected_ = -1;
};

}  // namespace lumenta
