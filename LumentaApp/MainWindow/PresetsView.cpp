#include "LumentaApp/MainWindow/PresetsView.h"

#include "DisplayCore/Support/TextRules.h"
#include "LumentaApp/Kit/FormSection.h"
#include "LumentaApp/Kit/GroupedForm.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/SymbolPainter.h"
#include "LumentaApp/MainWindow/ConfirmDialog.h"
#include "LumentaApp/MainWindow/PresetDateText.h"
#include "LumentaApp/MainWindow/PresetList.h"
#include "LumentaApp/MainWindow/RenameDialog.h"
#include "LumentaApp/State/AppStore.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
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

    section_ = form->addSection(QStringLiteral("Saved Presets"));
    list_ = new PresetList([this](size_t index) { return content(index); });
    list_->setAccessibleName(QStringLiteral("Saved Presets"));
    list_->setTabPredecessor(save_);
    // The list lies on the section's panel edge to edge; it insets its rows itself.
    section_->addRow(list_)->layout()->setContentsMargins(0, 0, 0, 0);
    refreshMoreIcon();

    connect(name_, &QLineEdit::textChanged, this, [this] { save_->setEnabled(canSave()); });
    connect(name_, &QLineEdit::returnPressed, this, &PresetsView::save);
    connect(save_, &QPushButton::clicked, this, &PresetsView::save);
    connect(list_, &PresetList::chosen, this, &PresetsView::act);
    connect(&store_, &AppStore::preferencesChanged, this, &PresetsView::refreshList);
    connect(&store_, &AppStore::displaysChanged, this, &PresetsView::refresh);
    connect(&store_, &AppStore::pendingSecondsChanged, this, [this] {
        // A countdown second changes nothing here; only its start and end do.
        if (store_.hasPendingChange() != pending_) refresh();
    });
    refreshList();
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

PresetRowContent PresetsView::content(size_t index) const {
    const auto& presets = store_.preferences().presets;
    // The list asks only for rows it was told of; an empty row, never a throw, if it is behind.
    if (index >= presets.size()) return {};
    const DisplayPreset& preset = presets[index];
    const int64_t missing = missingCount(preset);
    const auto total = static_cast<qlonglong>(preset.configurations.size());
    PresetRowContent made{
        .id = QString::fromStdString(preset.id.uuidString()),
        .name = QString::fromStdString(preset.name),
        .missing = missing > 0,
        .pending = pending_,
    };
    made.detail = missing == 0
                      ? (total == 1 ? QStringLiteral("%1 display · %2") : QStringLiteral("%1 displays · %2"))
                            .arg(total)
                            .arg(QString::fromStdString(presetDateText(preset.createdAt)))
                      : QStringLiteral("%1 of %2 displays disconnected").arg(static_cast<qlonglong>(missing)).arg(total);
    return made;
}

void PresetsView::save() {
    if (!canSave()) return;
    if (store_.savePreset(name_->text().toStdString())) name_->clear();
}

void PresetsView::refresh() {
    pending_ = store_.hasPendingChange();
    save_->setEnabled(canSave());
    list_->refreshRows();
}

void PresetsView::refreshList() {
    pending_ = store_.hasPendingChange();
    save_->setEnabled(canSave());
    const auto& presets = store_.preferences().presets;
    std::vector<Uuid> ids;
    ids.reserve(presets.size());
    for (const auto& preset : presets) ids.push_back(preset.id);
    list_->setPresets(std::move(ids));
    section_->setPanelVisible(!presets.empty());
    section_->setFootnote(presets.empty() ? QStringLiteral("No presets yet. Name the current layout above and choose Save.")
                                          : QString());
}

void PresetsView::refreshMoreIcon() {
    // Drawn once for the page and shared by every row.
    list_->setMoreIcon(SymbolPainter::icon("ellipsis.circle", Look::tone(palette(), Look::Tone::secondary), 16));
}

void PresetsView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) refreshMoreIcon();
}

void PresetsView::act(PresetRow::Action action, const QString& presetID) {
    // The preset as the store has it now; a row may outlive its preset by a moment.
    const std::string id = presetID.toStdString();
    std::optional<DisplayPreset> preset;
    for (const auto& candidate : store_.preferences().presets) {
        if (candidate.id.uuidString() == id) {
            preset = candidate;
            break;
        }
    }
    if (!preset) return;
    switch (action) {
    case PresetRow::Action::apply: store_.applyPreset(*preset); break;
    case PresetRow::Action::rename: showRename(*preset); break;
    case PresetRow::Action::update: store_.updatePresetFromCurrent(preset->id); break;
    case PresetRow::Action::remove: showDelete(*preset); break;
    }
}

void PresetsView::showRename(const DisplayPreset& preset) {
    const Uuid id = preset.id;
    openRenameDialog(this, QStringLiteral("renamePreset"), QStringLiteral("Rename Preset"), QStringLiteral("Name"),
                     QString::fromStdString(preset.name), QStringLiteral("Rename"),
                     [this, id](const QString& text) { store_.renamePreset(id, text.toStdString()); });
}

void PresetsView::showDelete(const DisplayPreset& preset) {
    const Uuid id = preset.id;
    openConfirmDialog(
        this, QStringLiteral("deletePreset"),
        QStringLiteral("Delete “") + QString::fromStdString(preset.name) + QStringLiteral("”?"),
        QStringLiteral("This can’t be undone."), QStringLiteral("Delete Preset"), [this, id] {
            store_.editPreferences([&](Preferences& library) {
                std::erase_if(library.presets, [&](const DisplayPreset& candidate) { return candidate.id == id; });
            });
        },
        QStringLiteral("confirmDelete"));
}

}  // namespace lumenta
