#pragma once

#include "DisplayCore/Engine/DisplayBackend.h"

#include <string>
#include <vector>

namespace lumenta {

// Two simulated displays held in memory: a built-in laptop panel and an external
// monitor. Every instance starts from the same state; nothing is saved.
class DemoBackend : public DisplayBackend {
public:
    DemoBackend();

    // What discover() returns; starts with "demo-built-in" then "demo-studio".
    std::vector<Display> displays;

    bool simulated() const override { return true; }
    // Starts as overlay; decides only which lowest level setSoftwareBrightness accepts.
    DimmingMethod dimmingMethod() const override { return dimmingMethod_; }
    void setDimmingMethod(DimmingMethod method) override { dimmingMethod_ = method; }

    std::vector<Display> discover() override { return displays; }
    // All or nothing: works on a copy that is stored only when every configuration succeeded.
    void apply(const std::vector<DisplayConfiguration>& configurations) override;
    void setSoftwareBrightness(double level, const std::string& displayID) override;
    void resetSoftwareBrightness() noexcept override;
    HDRStatus setHDR(bool enabled, const std::string& displayID) override;

    // The two displays a new backend starts with.
    static std::vector<Display> initialDisplays();

private:
    DimmingMethod dimmingMethod_ = DimmingMethod::overlay;
};

}  // namespace lumenta
