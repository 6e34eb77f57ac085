#pragma once

#include "DisplayCore/Model/DisplayPreset.h"
#include "LumentaApp/MainWindow/PresetRow.h"

#include <QWidget>

#include <optional>
#include <string>

class QLineEdit;
class QPushButton;

namespace lumenta {

class AppStore;
class FormSection;
class PresetList;

// The "Presets" page: save the current layout under a name; apply, update,
// rename or delete a saved preset. The saved presets are a list that makes
// widgets only for the rows in view, so a library of thousands shows at once
// and a publish costs the rows in view, not the library.
class PresetsView final : public QWidget {
    Q_OBJECT
public:
    explicit PresetsView(AppStore& store, QWidget* parent = nullptr);
    bool canSave() const;
    // Configurations of the preset whose display is not among the store's displays.
    int64_t missingCount(const DisplayPreset& preset) const;
    void refresh();
    PresetList* list() const { return list_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void save();
    void act(PresetRow::Action action, const QString& presetID);
    void showRename(const DisplayPreset& preset);
    void showDelete(const DisplayPreset& preset);
    PresetRowContent content(size_t index) const;
    // The list of presets and the footnote, after the preferences changed.
    void refreshList();
    void refreshMoreIcon();

    AppStore& store_;
    QLineEdit* name_;
    QPushButton* save_;
    FormSection* section_;
    PresetList* list_;
    // What the rows last read from the store, so a publish that changes none
    // of it (a countdown second) touches no row.
    bool pending_ = false;
};

}  // namespace lumenta
