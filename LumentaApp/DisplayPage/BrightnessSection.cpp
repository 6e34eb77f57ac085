/*
 * Builds the "Brightness" section: a software dimming slider wired to the store and, when the
 * backlight model reports a level, a backlight slider wired to that model. The model is probed
 * once at construction, only for a built-in display outside simulation. rebuild makes the rows and
 * refresh pushes current state into them, queueing a rebuild when backlight availability no longer
 * matches the rows. Commits set the value, read back what was stored and refresh. brightness_ and
 * backlightLevel_ carry the sliders' values between refreshes.
 */
#include "LumentaApp/DisplayPage/BrightnessSection.h"

#include "DisplayMac/MonitorControls/AppleBrightnessController.h"
#include "LumentaApp/DisplayPage/LabeledRow.h"
#include "LumentaApp/DisplayPage/PageText.h"
#include "LumentaApp/DisplayPage/PercentSlider.h"
#include "LumentaApp/Kit/CommittingSlider.h"
#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/State/HardwareExtrasModel.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace lumenta {

BrightnessSection::BrightnessSection(AppStore& store, const Display& display, QWidget* parent,
                                     std::unique_ptr<AppleBrightnessController> backlight)
    : FormSection(QStringLiteral("Brightness"), parent),
      store_(store),
      display_(display),
      backlight_(std::make_unique<HardwareExtrasModel>(store.queue(), std::move(backlight))) {
    setObjectName("brightnessSection");
    // Raised to the floor: a stored 0.10 with a floor of 0.15 starts the slider at 0.15.
    brightness_ = std::max(display.softwareBrightness, store.brightnessFloor());
    // External and simulated displays are never probed, so they get no backlight row unless the
    // model reports a level later.
    if (display.isBuiltIn && !store.simulated()) {
        backlight_->probeBacklight(display.systemID);
        if (backlight_->backlight()) backlightLevel_ = *backlight_->backlight();
    }
    connect(backlight_.get(), &HardwareExtrasModel::backlightChanged, this, &BrightnessSection::backlightChanged);
    connect(backlight_.get(), &HardwareExtrasModel::statusChanged, this, &BrightnessSection::refresh);
    connect(backlight_.get(), &HardwareExtrasModel::failedChanged, this, &BrightnessSection::refresh);
    rebuild();
}

BrightnessSection::~BrightnessSection() = default;

QString BrightnessSection::dimmingCaption(const AppStore& store) {
    const QString method = store.dimmingMethod() == DimmingMethod::colorTable ? QStringLiteral("Color table")
                                                                              : QStringLiteral("Overlay");
    // The floor is shown as a percent, for example "Overlay dimming, down to 15%".
    return method + QStringLiteral(" dimming, down to %1%").arg(PageText::percent(store.brightnessFloor()));
}

void BrightnessSection::update(const Display& display) {
    // brightness_ is reset only when the stored level changed, so other changes to the display
    // leave it as it was.
    const bool brightnessMoved = display.softwareBrightness != display_.softwareBrightness;
    display_ = display;
    if (brightnessMoved) brightness_ = std::max(display.softwareBrightness, store_.brightnessFloor());
    refresh();
}

void BrightnessSection::rebuild() {
    clearRows();
    hasBacklightRow_ = backlight_->backlight().has_value();
    // Nulled so refresh skips the backlight widgets when no row is built.
    backlightRow_ = nullptr;
    backlightSlider_ = nullptr;
    if (hasBacklightRow_) {
        backlightRow_ = new LabeledRow(QStringLiteral("Brightness"));
        backlightRow_->setObjectName("backlightRow");
        backlightSlider_ = new PercentSlider(store_.queue(), true);
        backlightSlider_->setObjectName("backlightSlider");
        backlightSlider_->setAccessibleLabel(QStringLiteral("Brightness"));
        connect(backlightSlider_, &PercentSlider::commit, this, &BrightnessSection::commitBacklight);
        backlightRow_->addControl(backlightSlider_);
        addRow(backlightRow_);
    }
    dimmingRow_ = new LabeledRow({});
    dimmingRow_->setObjectName("dimmingRow");
    dimming_ = new PercentSlider(store_.queue(), true);
    dimming_->setObjectName("dimmingSlider");
    dimming_->setAccessibleLabel(QStringLiteral("Software dimming"));
    connect(dimming_, &PercentSlider::commit, this, &BrightnessSection::commitDimming);
    dimmingRow_->addControl(dimming_);
    addRow(dimmingRow_);
    refresh();
}

void BrightnessSection::refresh() {
    // hasBacklightRow_ records availability at the last rebuild; a mismatch means the rows no
    // longer fit.
    if (backlight_->backlight().has_value() != hasBacklightRow_) {
        // Rebuilt once the current event is over: a failed backlight write
        // removes the row from inside its own slider's commit.
        if (!rebuildQueued_) {
            // The flag keeps more refreshes from queueing a second rebuild before the first runs.
            rebuildQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    rebuildQueued_ = false;
                    rebuild();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    const bool pending = store_.hasPendingChange();
    if (backlightRow_) {
        backlightRow_->setEnabled(!pending);
        // The red detail needs both a failure and a status message; otherwise the plain
        // description shows.
        if (backlight_->failed() && backlight_->status())
            backlightRow_->setDetail(QString::fromStdString(*backlight_->status()), QColor(Qt::red));
        else backlightRow_->setDetail(QStringLiteral("The display’s backlight"));
        backlightSlider_->slider()->setRange(0, 1);
        // When the model has no level, the section's own level is passed in its place.
        backlightSlider_->show(backlightLevel_, backlight_->backlight().value_or(backlightLevel_));
    }
    const double floor = store_.brightnessFloor();
    const bool dimmable = display_.capabilities.softwareDimming;
    dimmingRow_->setTitle(hasBacklightRow_ ? QStringLiteral("Dimming") : QStringLiteral("Software dimming"));
    dimmingRow_->setDetail(dimmable ? dimmingCaption(store_)
                                    : QStringLiteral("Unavailable while this display mirrors another."));
    dimmingRow_->setEnabled(!pending && dimmable);
    // The dimming slider cannot go below the floor.
    dimming_->slider()->setRange(floor, 1);
    dimming_->show(brightness_, std::max(display_.softwareBrightness, floor));
}

void BrightnessSection::commitDimming(double value) {
    brightness_ = value;
    // Rounded through a whole percent, so if PageText::percent gives 12 for 0.1234 the store
    // receives 0.12.
    const double rounded = static_cast<double>(PageText::percent(brightness_)) / 100;
    const std::string id = display_.id;
    store_.brightness(rounded, {id});
    // Keeps the old value if the display is no longer listed.
    double stored = display_.softwareBrightness;
    for (const Display& display : store_.displays())
        if (display.id == id) {
            stored = display.softwareBrightness;
            break;
        }
    // Raised to the floor, as on appear, so a stored level below it cannot
    // make the slider send a second, refused commit.
    brightness_ = std::max(stored, store_.brightnessFloor());
    refresh();
}

void BrightnessSection::commitBacklight(double value) {
    backlightLevel_ = value;
    backlight_->writeBacklight(value, display_.systemID);
    // A level reported by the model after the write replaces the one requested.
    if (backlight_->backlight()) backlightLevel_ = *backlight_->backlight();
    refresh();
}

void BrightnessSection::backlightChanged() {
    // Without a reported level the last known one is kept.
    if (backlight_->backlight()) backlightLevel_ = *backlight_->backlight();
    refresh();
}

}  // namespace lumenta
