#pragma once

#include "DisplayCore/Model/Display.h"
#include "DisplayMac/MonitorControls/AppleBrightnessController.h"
#include "DisplayMac/MonitorControls/HardwareControl.h"
#include "DisplayMac/MonitorControls/HardwareValue.h"
#include "LumentaApp/Kit/FormSection.h"

#include <array>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace lumenta {

class AppStore;
class Caption;
class SelectableNote;
class CapsuleButton;
class HardwareExtrasModel;
class LabeledRow;
class MenuPicker;
class PercentSlider;
class Spinner;
class Switch;

// "Hardware": the monitor's controls over DDC/CI (detection, one slider per
// control that answered, mute, input source) and, when the system reports
// one, its native backlight.
class HardwareSection : public FormSection {
    Q_OBJECT
public:
    struct InputSource {
        const char* name;
        int64_t code;
        int64_t alternateCode;
    };
    static constexpr std::array<InputSource, 5> kInputs{{{"DisplayPort 1", 15, 208},
                                                         {"DisplayPort 2", 16, 209},
                                                         {"HDMI 1", 17, 144},
                                                         {"HDMI 2", 18, 145},
                                                         {"USB-C", 27, 210}}};

    // `backlight` reads and sets the native backlight; the platform's when absent.
    HardwareSection(AppStore& store, const Display& display, QWidget* parent = nullptr,
                    std::unique_ptr<AppleBrightnessController> backlight = nullptr);
    ~HardwareSection() override;
    void update(const Display& display);

    // "Native DDC, with m1ddc as a fallback", "Native DDC" or "m1ddc".
    static QString transport(const AppStore& store);
    int64_t input() const { return input_; }
    HardwareExtrasModel& model() { return *model_; }

private:
    std::map<HardwareControl, HardwareValue> ddcValues() const;
    void probe();
    void rebuild();
    void refresh();
    void switchInput();

    AppStore& store_;
    Display display_;
    std::unique_ptr<HardwareExtrasModel> model_;
    double backlight_ = 0.5;
    int64_t input_ = 17;
    bool alternateInput_ = false;
    // What the rows were built for: backlight shown, DDC path, controls found, a status to show.
    std::tuple<bool, bool, std::vector<HardwareControl>, bool> shape_;
    bool built_ = false;
    bool rebuildQueued_ = false;
    Spinner* spinner_ = nullptr;
    PercentSlider* backlightSlider_ = nullptr;
    LabeledRow* detectRow_ = nullptr;
    CapsuleButton* detect_ = nullptr;
    std::map<HardwareControl, PercentSlider*> sliders_;
    MenuPicker* inputPicker_ = nullptr;
    Switch* alternate_ = nullptr;
    SelectableNote* status_ = nullptr;
};

}  // namespace lumenta
