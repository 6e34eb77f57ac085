#include "LumentaApp/MainWindow/FormRows.h"

#include "LumentaApp/Kit/Caption.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace lumenta::FormRows {

QWidget* twoLineLabel(const QString& title, const QString& description, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    auto* top = new QLabel(title, box);
    top->setObjectName("title");
    column->addWidget(top);
    auto* below = new Caption(description, box);
    below->setObjectName("description");
    column->addWidget(below);
    return box;
}

QWidget* row(QWidget* label, QWidget* content, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    label->setParent(box);
    line->addWidget(label, 1);
    content->setParent(box);
    line->addWidget(content, 0, Qt::AlignRight | Qt::AlignVCenter);
    return box;
}

QWidget* labelled(const QString& title, QWidget* control, QWidget* parent) {
    auto* label = new QLabel(title);
    label->setTextFormat(Qt::PlainText);
    if (control->accessibleName().isEmpty()) control->setAccessibleName(title);
    return row(label, control, parent);
}

QLabel* selectableText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setWordWrap(true);
    return label;
}

QWidget* fact(const QString& label, const QString& value, const QString& name, QWidget* parent) {
    auto* title = new QLabel(label);
    auto* shown = selectableText(value);
    shown->setObjectName(name.isEmpty() ? label : name);
    // A short value stays on one line beside its label.
    shown->setWordWrap(false);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return row(title, shown, parent);
}

}  // namespace lumenta::FormRows
