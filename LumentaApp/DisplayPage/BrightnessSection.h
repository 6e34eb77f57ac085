#pragma once

#include "DisplayCore/Model/Display.h"
#include "DisplayMac/MonitorControls/AppleBrightnessController.h"
#include "LumentaApp/Kit/FormSection.h"

#include <memory>

namespace lumenta {

class AppStore;
class HardwareExtrasModel;
class LabeledRow;
class PercentSlider;

// "Brightness": software dimming on a slider and, for a built-in panel whose
// backlight the system exposes, the backlight on a second slider.
class BrightnessSection : public FormSection {
    Q_OBJECT
public:
    // `backlight` reads and sets the native backlight; the platform's when absent.
    BrightnessSection(AppStore& store, const Display& display, QWidget* parent = nullptr,
                      std::unique_ptr<AppleBrightnessController> backlight = nullptr);
    ~BrightnessSection() override;
    void update(const Display& display);

    // "Overlay dimming, down to 15%", "Color table dimming, down to 5%".
    static QString dimmingCaption(const AppStore& store);
    double brightness() const { return brightness_; }
    PercentSlider* dimmingSlider() const { return dimming_; }
    HardwareExtrasModel& backlight() { return *backlight_; }

private:
    void rebuild();
    void refresh();
    void commitDimming(double value);
    void commitBacklight(double value);
    void backlightChanged();

    AppStore& store_;
    Display display_;
    std::unique_ptr<HardwareExtrasModel> backlight_;
    double brightness_ = 1.0;
    double backlightLevel_ = 0.5;
    bool hasBacklightRow_ = false;
    bool rebuildQueued_ = false;
    LabeledRow* backlightRow_ = nullptr;
    PercentSlider* backlightSlider_ = nullptr;
    LabeledRow* dimmingRow_ = nullptr;
    PercentSlider* dimming_ = nullptr;
};

}  // namespace lumenta
