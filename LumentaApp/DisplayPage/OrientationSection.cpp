/*
 * Keeps the rotation picker and the optional HDR switch in step with one display and forwards user
 * changes to the store. update() builds the rows on its first call, or when HDR support appears or
 * goes away, and on every call it syncs the selection, enabled states and tooltip. Both control
 * handlers call the store and then run update() again with the stored display value.
 */
#include "LumentaApp/DisplayPage/OrientationSection.h"

#include "DisplayCore/Rules/Rotation.h"
#include "DisplayCore/Scaling/ExtendedScaling.h"
#include "LumentaApp/DisplayPage/LabeledRow.h"
#include "LumentaApp/Kit/SegmentedControl.h"
#include "LumentaApp/Kit/Switch.h"
#include "LumentaApp/State/AppStore.h"

#include <QSignalBlocker>

#include <cmath>

namespace lumenta {

OrientationSection::OrientationSection(AppStore& store, const Display& display, QWidget* parent)
    : FormSection({}, parent), store_(store), display_(display) {
    setObjectName("orientationSection");
    update(display);
}

// The match tolerance is half a degree either way: 89.7 selects 90, while 45 matches nothing and
// gives 0.
int64_t OrientationSection::selectedAngle(double rotation) {
    for (int64_t angle : Rotation::allowed)
        if (std::fabs(static_cast<double>(angle) - rotation) < 0.5) return angle;
    return 0;
}

void OrientationSection::update(const Display& display) {
    display_ = display;
    const bool withHDR = display.hdr != HDRStatus::unsupported;
    // A null rotation_ means this is the first call, so the rows have never been built.
    if (!rotation_ || withHDR != hasHDRRow_) {
        setTitle(withHDR ? QStringLiteral("Orientation & HDR") : QStringLiteral("Orientation"));
        // The old rows go, and hdr_ is reset below, so a display that lost HDR keeps no pointer to
        // a removed switch.
        clearRows();
        hasHDRRow_ = withHDR;
        QStringList titles;
        for (int64_t angle : Rotation::allowed) titles << QString::fromStdString(Rotation::title(angle));
        rotationRow_ = new LabeledRow(QStringLiteral("Rotation"));
        rotation_ = new SegmentedControl(titles);
        rotation_->setObjectName("rotation");
        // Beside the page's other controls, in their text size.
        rotation_->setTextStyle(Look::TextStyle::body);
        rotation_->setAccessibleName(QStringLiteral("Rotation"));
        connect(rotation_, &SegmentedControl::picked, this, [this](int index) {
            // An index outside the allowed angles is ignored, so the vector lookup below stays in
            // range.
            if (index < 0 || index >= static_cast<int>(Rotation::allowed.size())) return;
            store_.rotate(display_, Rotation::allowed[static_cast<size_t>(index)]);
            // The refresh uses the stored display value, because the store's new value arrives
            // through a later update() call.
            update(display_);
        });
        rotationRow_->addControl(rotation_);
        addRow(rotationRow_);
        hdr_ = nullptr;
        if (withHDR) {
            auto* row = new LabeledRow(QStringLiteral("High Dynamic Range"));
            row->setDetail(QStringLiteral("Shows HDR content with a wider brightness range. Applies immediately."));
            hdr_ = new Switch;
            hdr_->setObjectName("hdr");
            hdr_->setAccessibleName(QStringLiteral("High Dynamic Range"));
            connect(hdr_, &QAbstractButton::toggled, this, [this](bool on) {
                store_.setHDR(on, display_);
                update(display_);
            });
            row->addControl(hdr_);
            addRow(row);
        }
    }
    const bool pending = store_.hasPendingChange();
    const bool mirrors = display.mirrorSourceID.has_value();
    const bool moreSpace = display.currentMode && isExtendedScaling(*display.currentMode);
    const int64_t angle = selectedAngle(display.rotation);
    // The selection is set only when it differs, so a refresh that keeps the angle leaves the
    // control untouched.
    for (size_t i = 0; i < Rotation::allowed.size(); ++i)
        if (Rotation::allowed[i] == angle && rotation_->selectedIndex() != static_cast<int>(i))
            rotation_->setSelectedIndex(static_cast<int>(i));
    // Rotation is blocked during a pending change, while mirroring, and while a More Space mode is
    // current.
    rotation_->setEnabled(!pending && !mirrors && !moreSpace);
    const QString tip = mirrors     ? QStringLiteral("A mirrored display follows its source’s rotation.")
                        : moreSpace ? QStringLiteral("Turn off More Space before rotating this display.")
                                    : QString();
    // Setting the tooltip only on change leaves a tooltip already on screen undisturbed.
    if (rotationRow_->toolTip() != tip) rotationRow_->setToolTip(tip);
    if (hdr_) {
        // The blocker stops setChecked from emitting toggled, which would otherwise send the
        // display's own HDR state back to the store.
        const QSignalBlocker blocker(hdr_);
        hdr_->setChecked(display.hdr == HDRStatus::on);
        hdr_->setEnabled(!pending);
    }
}

}  // namespace lumenta
