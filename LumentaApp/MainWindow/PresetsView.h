#pragma once

#include "DisplayCore/Model/DisplayPreset.h"

#include <QWidget>

#include <optional>
#include <string>

class QLineEdit;
class QPushButton;

namespace lumenta {

class AppStore;
class FormSection;

// The "Presets" page: save the current layout under a name; apply, update,
// rename or delete a saved preset.
class PresetsView final : public QWidget {
    Q_OBJECT
public:
    explicit PresetsView(AppStore& store, QWidget* parent = nullptr);
    bool canSave() const;
    // Configurations of the preset whose display is not among the store's displays.
    int64_t missingCount(const DisplayPreset& preset) const;
    void refresh();

private:
    void save();
    void showRename(const DisplayPreset& preset);
    void showDelete(const DisplayPreset& preset);
    QWidget* row(const DisplayPreset& preset);
    // Apply and "Update from Current Displays" wait while a change is pending.
    void refreshActions();

    AppStore& store_;
    QLineEdit* name_;
    QPushButton* save_;
    FormSection* list_;
    // What the rows showed when they were last built: a row is rebuilt only
    // when its preset changes, so an open menu stays open and the button that
    // started a change outlives its own click.
    std::string rowsShown_;
    bool rowsBuilt_ = false;
};

}  // namespace lumenta
