#include "LumentaApp/Kit/MenuPicker.h"

#include <QSignalBlocker>

namespace lumenta {

MenuPicker::MenuPicker(QWidget* parent) : QComboBox(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index == selected_) return;
        selected_ = index;
        emit picked(index);
    });
}

void MenuPicker::setSelectedIndex(int index) {
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
    selected_ = currentIndex();
}

}  // namespace lumenta
