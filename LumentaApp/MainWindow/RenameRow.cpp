#include "LumentaApp/MainWindow/RenameRow.h"

#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/MainWindow/FormRows.h"
#include "LumentaApp/State/AppStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace lumenta {
namespace {
constexpr int kFieldWidth = 200;
}

RenameRow::RenameRow(AppStore& store, Display display, QWidget* parent)
    : QWidget(parent), store_(store), display_(std::move(display)) {
    const QString systemName = QString::fromStdString(display_.name);
    setObjectName(QStringLiteral("renameRow:") + QString::fromStdString(display_.id));
    setToolTip(QStringLiteral("Press Return to save. Leave empty to use the system name."));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    // The system's name on one line, cut with "…" so the field stays in view.
    auto* label = new ElidedLabel(systemName);
    label->setMaximumLines(1);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    FormRows::letShrink(label);
    field_ = new QLineEdit;
    field_->setObjectName(QStringLiteral("rename:") + QString::fromStdString(display_.id));
    field_->setAccessibleName(systemName);
    field_->setPlaceholderText(systemName);
    field_->setFixedWidth(kFieldWidth);
    line->addWidget(FormRows::row(label, field_));

    connect(field_, &QLineEdit::returnPressed, this, [this] { store_.rename(display_, field_->text().toStdString()); });
    connect(&store_, &AppStore::preferencesChanged, this, &RenameRow::refresh);
    fill();
}

void RenameRow::setDisplay(Display display) { display_ = std::move(display); }

std::optional<std::string> RenameRow::storedName() const {
    const auto& names = store_.preferences().displayNames;
    const auto found = names.find(display_.id);
    if (found == names.end()) return std::nullopt;
    return found->second;
}

void RenameRow::fill() {
    shownEntry_ = storedName();
    field_->setText(QString::fromStdString(shownEntry_ ? *shownEntry_ : display_.name));
    // A name longer than the field shows its start, as a person reads it.
    if (!field_->hasFocus()) field_->setCursorPosition(0);
}

void RenameRow::refresh() {
    // Typing is kept until the stored name itself changes.
    if (storedName() != shownEntry_) fill();
}

}  // namespace lumenta
