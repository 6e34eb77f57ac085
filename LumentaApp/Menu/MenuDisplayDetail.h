#pragma once

#include "DisplayCore/Model/Display.h"

#include <QWidget>

#include <functional>

namespace lumenta {

class AppStore;
class CapsuleButton;
class Caption;
class DisplayIconTile;
class GlyphButton;
class MenuBrightnessSlider;
class MenuPicker;
class MenuResolutionSections;
class MiddleElidedText;
class Switch;

// One display's page in the menu panel: header, brightness, resolution
// sections, HDR, mirroring, power and the action buttons.
class MenuDisplayDetail : public QWidget {
    Q_OBJECT
public:
    // `dismiss` closes the panel, `openMain` brings the main window forward.
    MenuDisplayDetail(AppStore& store, const Display& display, std::function<void()> back,
                      std::function<void()> dismiss, std::function<void()> openMain, QWidget* parent = nullptr);

    const Display& display() const { return display_; }
    void setDisplay(const Display& display);
    // Select the display, close the panel, bring the main window forward.
    void openInMain();

    QWidget* options() const { return options_; }
    QWidget* hdrRow() const { return hdrRow_; }
    QWidget* mirrorRow() const { return mirrorRow_; }
    QWidget* powerRow() const { return powerRow_; }
    QWidget* actions() const { return actions_; }
    MenuResolutionSections* sections() const { return sections_; }
    MenuBrightnessSlider* slider() const { return slider_; }

private:
    QWidget* row(const QString& title, QWidget* control, QWidget* parent);

    AppStore& store_;
    Display display_;
    std::function<void()> dismiss_;
    std::function<void()> openMain_;

    GlyphButton* back_ = nullptr;
    DisplayIconTile* icon_ = nullptr;
    MiddleElidedText* name_ = nullptr;
    Caption* subtitle_ = nullptr;
    QWidget* options_ = nullptr;
    MenuBrightnessSlider* slider_ = nullptr;
    MenuResolutionSections* sections_ = nullptr;
    QWidget* hdrRow_ = nullptr;
    Switch* hdr_ = nullptr;
    QWidget* mirrorRow_ = nullptr;
    MenuPicker* mirror_ = nullptr;
    std::vector<std::string> mirrorIDs_;
    QWidget* powerRow_ = nullptr;
    Switch* power_ = nullptr;
    Caption* powerNote_ = nullptr;
    QWidget* actions_ = nullptr;
    CapsuleButton* setAsMain_ = nullptr;
};

}  // namespace lumenta
