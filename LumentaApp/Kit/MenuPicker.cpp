#include "LumentaApp/Kit/MenuPicker.h"

#include "LumentaApp/Kit/Metrics.h"
#include "LumentaApp/Kit/ShownText.h"
#include "LumentaApp/Kit/WheelGuard.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace lumenta {

MenuPicker::MenuPicker(QWidget* parent) : QComboBox(parent) {
    setFocusPolicy(Qt::StrongFocus);
    WheelGuard::guard(this, WheelGuard::Wheel::passes);
    view()->installEventFilter(this);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    view()->setTextElideMode(Qt::ElideMiddle);
    connect(this, &QComboBox::activated, this, [this](int index) {
        // As the menu closes, Qt may tell clients of the focus on its chosen
        // entry after the picker took the focus back, which leaves a reader
        // on a list that is gone. The focus is the picker's, reading the entry.
        if (QAccessible::isActive() && hasFocus()) {
            QAccessibleEvent focus(this, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
        if (index == selected_) return;
        selected_ = index;
        emit picked(index);
    });
}

QString MenuPicker::entry(int index) const {
    if (index < 0 || index >= count()) return {};
    // Only a cut entry keeps its whole text beside the shown one.
    const QVariant whole = itemData(index, Qt::AccessibleTextRole);
    return whole.isValid() ? whole.toString() : itemText(index);
}

QStringList MenuPicker::entries() const {
    QStringList whole;
    for (int i = 0; i < count(); ++i) whole << entry(i);
    return whole;
}

bool MenuPicker::setEntries(const QStringList& entries) {
    if (this->entries() == entries) return false;
    const QSignalBlocker blocker(this);
    clear();
    for (const QString& entry : entries) {
        // The size hint measures every entry, and the menu lays each out.
        const QString shown = ShownText::cut(entry);
        addItem(shown);
        if (shown.size() != entry.size()) setItemData(count() - 1, entry, Qt::AccessibleTextRole);
    }
    selected_ = currentIndex();
    return true;
}

void MenuPicker::setTitleLabels(const QList<QWidget*>& labels) {
    for (const QPointer<QWidget>& label : titleLabels_)
        if (label) label->removeEventFilter(this);
    titleLabels_.clear();
    for (QWidget* label : labels)
        if (label) titleLabels_ << label;
    if (!titleLabels_.isEmpty()) {
        titleLabels_.front()->installEventFilter(this);
        followTitleFont();
    }
}

void MenuPicker::followTitleFont() {
    const QWidget* title = titleLabels_.isEmpty() ? nullptr : titleLabels_.front().data();
    if (title && font() != title->font()) setFont(title->font());
}

QList<QWidget*> MenuPicker::titleLabels() const {
    QList<QWidget*> labels;
    for (const QPointer<QWidget>& label : titleLabels_)
        if (label) labels << label.data();
    return labels;
}

void MenuPicker::labelInRow(QWidget* control, QWidget* title) {
    auto* picker = qobject_cast<MenuPicker*>(control);
    if (picker && title && picker->titleLabels().isEmpty()) picker->setTitleLabels({title});
}

void MenuPicker::setSelectedIndex(int index) {
    if (index < 0 || index >= count()) index = -1;
    if (index == selected_ && index == currentIndex()) return;
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
    selected_ = currentIndex();
}

QSize MenuPicker::sizeHint() const {
    QSize size = QComboBox::sizeHint();
    size.setWidth(std::min(size.width(), kMaximumWidth));
    return size;
}

QSize MenuPicker::minimumSizeHint() const {
    QSize size = QComboBox::minimumSizeHint();
    size.setWidth(std::min(size.width(), kMinimumWidth));
    return size;
}

void MenuPicker::keyPressEvent(QKeyEvent* event) {
    const auto modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::AltModifier);
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F4:
        if (modifiers == Qt::NoModifier) {
            showPopup();
            return;
        }
        break;
    default:
        break;
    }
    // QComboBox would step or search through the entries and choose at once;
    // the key goes on to the page instead.
    event->ignore();
}

bool MenuPicker::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FontChange && !titleLabels_.isEmpty() && watched == titleLabels_.front()) {
        followTitleFont();
        return false;
    }
    // Space in the open menu chooses the highlighted entry, as Return does.
    if (watched == view() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            const QModelIndex index = view()->currentIndex();
            if (index.isValid() && index.flags().testFlag(Qt::ItemIsEnabled)) {
                hidePopup();
                setCurrentIndex(index.row());
                emit activated(index.row());
                emit textActivated(itemText(index.row()));
            }
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void MenuPicker::paintEvent(QPaintEvent*) {
    // As QComboBox draws itself, with the shown entry elided to its field.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (!option.state.testFlag(QStyle::State_Enabled)) {
        // Disabled: the whole picker (face, edge, entry and arrow) as it looks
        // enabled, dimmed once by the kit's share, as the kit dims disabled
        // labels and buttons. The palette's own disabled text is not dimmed
        // again, so the entry stays legible.
        option.palette.setCurrentColorGroup(QPalette::Active);
        option.state &= ~QStyle::State_MouseOver;
        painter.setOpacity(metrics::kDisabledOpacity);
    }
    painter.setPen(option.palette.color(QPalette::Text));
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const int room = field.width() - (option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4);
    option.currentText =
        fontMetrics().elidedText(ShownText::cut(option.currentText), Qt::ElideRight, std::max(room, 0));
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace lumenta
