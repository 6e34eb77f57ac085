#pragma once

#include "DisplayCore/Model/Display.h"
#include "LumentaApp/Kit/FormSection.h"

#include <cstdint>

namespace lumenta {

class AppStore;
class LabeledRow;
class SegmentedControl;
class Switch;

// "Orientation" (or "Orientation & HDR"): the rotation picker and, for a
// display that supports it, the High Dynamic Range switch.
class OrientationSection : public FormSection {
    Q_OBJECT
public:
    OrientationSection(AppStore& store, const Display& display, QWidget* parent = nullptr);
    void update(const Display& display);
    // The allowed angle within half a degree of the rotation, else 0.
    static int64_t selectedAngle(double rotation);

private:
    AppStore& store_;
    Display display_;
    bool hasHDRRow_ = false;
    LabeledRow* rotationRow_ = nullptr;
    SegmentedControl* rotation_ = nullptr;
    Switch* hdr_ = nullptr;
};

}  // namespace lumenta
