#include "LumentaApp/MainWindow/PresetsView.h"

#include "DisplayCore/Support/TextRules.h"
#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/FormSection.h"
#include "LumentaApp/Kit/GroupedForm.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/SymbolPainter.h"
#include "LumentaApp/MainWindow/FormRows.h"
#include "LumentaApp/MainWindow/MainWindowLook.h"
#include "LumentaApp/MainWindow/PresetDateText.h"
#include "LumentaApp/MainWindow/ToneLabel.h"
#include "LumentaApp/State/AppStore.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumenta {

PresetsView::PresetsView(AppStore& store, QWidget* parent) : QWidget(parent), store_(store) {
    setObjectName("presets");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new GroupedForm(this);
    column->addWidget(form);
    auto* saveSection = form->addSection(QStringLiteral("Save Current Layout"));
    saveSection->setFootnote(QStringLiteral(
        "Saves resolution, refresh rate, arrangement, mirroring, and software dimming for every connected display. "
        "Hardware backlight is not included."));
    auto* saveRow = new QWidget;
    auto* line = new QHBoxLayout(saveRow);
    line->setContentsMargins(0, 0, 0, 0);
    name_ = new QLineEdit;
    name_->setObjectName("presetName");
    name_->setAccessibleName(QStringLiteral("Name"));
    name_->setPlaceholderText(QStringLiteral("Desk, Presentation, Travel…"));
    save_ = new QPushButton(QStringLiteral("Save"));
    save_->setObjectName("savePreset");
    line->addWidget(name_, 1);
    line->addWidget(save_);
    saveSection->addRow(saveRow);
    list_ = form->addSection(QStringLiteral("Saved Presets"));

    connect(name_, &QLineEdit::textChanged, this, [this] { save_->setEnabled(canSave()); });
    connect(name_, &QLineEdit::returnPressed, this, &PresetsView::save);
    connect(save_, &QPushButton::clicked, this, &PresetsView::save);
    connect(&store_, &AppStore::preferencesChanged, this, &PresetsView::refresh);
    connect(&store_, &AppStore::displaysChanged, this, &PresetsView::refresh);
    connect(&store_, &AppStore::pendingSecondsChanged, this, &PresetsView::refresh);
    refresh();
}

bool PresetsView::canSave() const {
    return !TextRules::isBlank(name_->text().toStdString()) && !store_.displays().empty() &&
           !store_.hasPendingChange();
}

int64_t PresetsView::missingCount(const DisplayPreset& preset) const {
    int64_t missing = 0;
    for (const auto& configuration : preset.configurations) {
        bool found = false;
        for (const auto& display : store_.displays()) found = found || display.id == configuration.displayID;
        if (!found) ++missing;
    }
    return missing;
}

void PresetsView::save() {
    if (!canSave()) return;
    if (store_.savePreset(name_->text().toStdString())) name_->clear();
}

void PresetsView::refresh() {
    save_->setEnabled(canSave());
    const auto& presets = store_.preferences().presets;
    std::string shown;
    for (const auto& preset : presets) {
        shown += '\n' + preset.id.uuidString() + '\t' + preset.name + '\t' + std::to_string(missingCount(preset)) +
                 '\t' + std::to_string(preset.configurations.size()) + '\t' + presetDateText(preset.createdAt);
    }
    if (rowsBuilt_ && shown == rowsShown_) return refreshActions();
    rowsBuilt_ = true;
    rowsShown_ = shown;
    list_->clearRows();
    for (const auto& preset : presets) list_->addRow(row(preset));
    list_->setFootnote(presets.empty() ? QStringLiteral("No presets yet. Name the current layout above and choose Save.")
                                       : QString());
    refreshActions();
}

void PresetsView::refreshActions() {
    const bool pending = store_.hasPendingChange();
    for (const auto& preset : store_.preferences().presets) {
        const QString id = QString::fromStdString(preset.id.uuidString());
        if (auto* apply = list_->findChild<QPushButton*>(QStringLiteral("apply:") + id))
            apply->setEnabled(missingCount(preset) == 0 && !pending);
        if (auto* menu = list_->findChild<QMenu*>(QStringLiteral("actions:") + id)) {
            for (QAction* action : menu->actions())
                if (action->objectName() == QLatin1String("update")) action->setEnabled(!pending);
        }
    }
}

QWidget* PresetsView::row(const DisplayPreset& preset) {
    const QString id = QString::fromStdString(preset.id.uuidString());
    const int64_t missing = missingCount(preset);
    const auto total = static_cast<qlonglong>(preset.configurations.size());
    auto* label = new QWidget;
    auto* texts = new QVBoxLayout(label);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    // The name is one line, cut with "…", so a long one never pushes the actions away.
    auto* name = new ElidedLabel(QString::fromStdString(preset.name));
    name->setObjectName(QStringLiteral("presetName:") + id);
    name->setMaximumLines(1);
    FormRows::letShrink(name);
    texts->addWidget(name);
    auto* detail = new ToneLabel;
    detail->setObjectName(QStringLiteral("presetDetail:") + id);
    detail->setFont(Look::font(Look::TextStyle::callout));
    if (missing == 0) {
        detail->setText(QStringLiteral("%1 displays · %2").arg(total).arg(QString::fromStdString(presetDateText(preset.createdAt))));
        detail->setTone(Look::Tone::secondary);
    } else {
        detail->setText(QStringLiteral("%1 of %2 displays disconnected").arg(static_cast<qlonglong>(missing)).arg(total));
        detail->setColour(MainWindowLook::orange());
    }
    texts->addWidget(detail);

    auto* actions = new QWidget;
    auto* line = new QHBoxLayout(actions);
    line->setContentsMargins(0, 0, 0, 0);
    auto* apply = new QPushButton(QStringLiteral("Apply"));
    apply->setObjectName(QStringLiteral("apply:") + id);
    if (missing == 0) {
        apply->setToolTip(QStringLiteral("Try this layout; it reverts after 20 seconds unless you keep it"));
    } else {
        apply->setEnabled(false);
        apply->setToolTip(QStringLiteral("Connect every display in this preset to apply it"));
    }
    line->addWidget(apply);
    auto* more = new QToolButton;
    more->setObjectName(QStringLiteral("more:") + id);
    more->setAutoRaise(true);
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    more->setIcon(SymbolPainter::icon("ellipsis.circle", Look::tone(palette(), Look::Tone::secondary), 16));
    more->setToolTip(QStringLiteral("More actions"));
    more->setAccessibleName(QStringLiteral("More actions for ") + QString::fromStdString(preset.name));
    auto* menu = new QMenu(more);
    menu->setObjectName(QStringLiteral("actions:") + id);
    auto* rename = menu->addAction(QStringLiteral("Rename…"));
    rename->setObjectName("rename");
    auto* update = menu->addAction(QStringLiteral("Update from Current Displays"));
    update->setObjectName("update");
    menu->addSeparator();
    auto* remove = menu->addAction(QStringLiteral("Delete…"));
    remove->setObjectName("delete");
    more->setMenu(menu);
    line->addWidget(more);

    const Uuid presetID = preset.id;
    auto current = [this, presetID]() -> std::optional<DisplayPreset> {
        for (const auto& candidate : store_.preferences().presets)
            if (candidate.id == presetID) return candidate;
        return std::nullopt;
    };
    connect(apply, &QPushButton::clicked, this, [this, current] {
        if (auto preset = current()) store_.applyPreset(*preset);
    });
    connect(rename, &QAction::triggered, this, [this, current] {
        if (auto preset = current()) showRename(*preset);
    });
    connect(update, &QAction::triggered, this, [this, presetID] { store_.updatePresetFromCurrent(presetID); });
    connect(remove, &QAction::triggered, this, [this, current] {
        if (auto preset = current()) showDelete(*preset);
    });
    return FormRows::row(label, actions);
}

void PresetsView::showRename(const DisplayPreset& preset) {
    auto* dialog = new QInputDialog(this);
    dialog->setObjectName("renamePreset");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Rename Preset"));
    dialog->setLabelText(QStringLiteral("Name"));
    dialog->setTextValue(QString::fromStdString(preset.name));
    dialog->setOkButtonText(QStringLiteral("Rename"));
    dialog->setCancelButtonText(QStringLiteral("Cancel"));
    const Uuid id = preset.id;
    connect(dialog, &QInputDialog::textValueSelected, this,
            [this, id](const QString& text) { store_.renamePreset(id, text.toStdString()); });
    dialog->open();
}

void PresetsView::showDelete(const DisplayPreset& preset) {
    auto* dialog = new QMessageBox(QMessageBox::Warning,
                                   QStringLiteral("Delete “") + QString::fromStdString(preset.name) + QStringLiteral("”?"),
                                   QStringLiteral("Delete “") + QString::fromStdString(preset.name) + QStringLiteral("”?"),
                                   QMessageBox::NoButton, this);
    dialog->setObjectName("deletePreset");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setInformativeText(QStringLiteral("This can’t be undone."));
    auto* confirm = dialog->addButton(QStringLiteral("Delete Preset"), QMessageBox::DestructiveRole);
    confirm->setObjectName("confirmDelete");
    dialog->addButton(QMessageBox::Cancel);
    const Uuid id = preset.id;
    connect(confirm, &QAbstractButton::clicked, this, [this, id] {
        Preferences copy = store_.preferences();
        std::erase_if(copy.presets, [&](const DisplayPreset& candidate) { return candidate.id == id; });
        store_.persist(copy);
    });
    dialog->open();
}

}  // namespace lumenta
