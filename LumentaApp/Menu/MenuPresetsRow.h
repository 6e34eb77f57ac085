#pragma once

#include <QWidget>

#include <map>
#include <string>
#include <vector>

class QHBoxLayout;

namespace lumenta {

class AppStore;
class CapsuleButton;

// "Presets" and one capsule per saved preset; a preset that names a display
// not in the list cannot be applied. The capsules are made when the row is
// first shown (the panel's first opening, not the app's launch) and kept; a
// publish that changes neither the presets, the displays nor whether a change
// is pending (a countdown second) touches nothing.
class MenuPresetsRow : public QWidget {
    Q_OBJECT
public:
    // The widest a capsule grows; a longer name is cut with "…" (the tooltip
    // and the accessible name keep it whole).
    static constexpr int kMaximumCapsuleWidth = 180;

    explicit MenuPresetsRow(AppStore& store, QWidget* parent = nullptr);
    void refresh();
    CapsuleButton* button(const std::string& presetID) const;
    // Capsules made since the row was made.
    int capsulesMade() const { return capsulesMade_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    AppStore& store_;
    QWidget* strip_ = nullptr;
    QHBoxLayout* line_ = nullptr;
    std::map<std::string, CapsuleButton*> buttons_;
    // The presets' ids in the order the strip shows them.
    std::vector<std::string> order_;
    // The presets or the displays changed since the capsules were last set.
    bool stale_ = true;
    bool pending_ = false;
    int capsulesMade_ = 0;
};

}  // namespace lumenta
