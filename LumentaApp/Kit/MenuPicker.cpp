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

QStringList MenuPicker::entries() const {
    QStringList shown;
    for (int i = 0; i < count(); ++i) shown << itemText(i);
    return shown;
}

bool MenuPicker::setEntries(const QStringList& entries) {
    if (this->entries() == entries) return false;
    const QSignalBlocker blocker(this);
    clear();
    addItems(entries);
    selected_ = currentIndex();
    return true;
}

void MenuPicker::setSelectedIndex(int index) {
    if (index < 0 || index >= count()) index = -1;
    if (index == selected_ && index == currentIndex()) return;
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
    selected_ = currentIndex();
}

}  // namespace lumenta
