#include "LumentaApp/DisplayPage/HardwareSection.h"

#include "DisplayMac/MonitorControls/AppleBrightnessController.h"
#include "DisplayMac/MonitorControls/HardwareController.h"
#include "LumentaApp/DisplayPage/LabeledRow.h"
#include "LumentaApp/DisplayPage/PercentSlider.h"
#include "LumentaApp/DisplayPage/SelectableNote.h"
#include "LumentaApp/Kit/Caption.h"
#include "LumentaApp/Kit/CapsuleButton.h"
#include "LumentaApp/Kit/CommittingSlider.h"
#include "LumentaApp/Kit/MenuPicker.h"
#include "LumentaApp/Kit/Spinner.h"
#include "LumentaApp/Kit/Switch.h"
#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/State/HardwareExtrasModel.h"
#include "LumentaApp/Kit/WidgetRetirement.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QSignalBlocker>

namespace lumenta {
namespace {

double fraction(const HardwareValue& value) {
    return value.maximum > 0 ? static_cast<double>(value.current) / static_cast<double>(value.maximum) : 0;
}

}  // namespace

HardwareSection::HardwareSection(AppStore& store, const Display& display, QWidget* parent,
                                 std::unique_ptr<AppleBrightnessController> backlight)
    : FormSection(QStringLiteral("Hardware"), parent),
      store_(store),
      display_(display),
      model_(std::make_unique<HardwareExtrasModel>(store.queue(), std::move(backlight))) {
    setObjectName("hardwareSection");
    for (auto signal : {&HardwareExtrasModel::backlightChanged, &HardwareExtrasModel::busyChanged,
                        &HardwareExtrasModel::statusChanged, &HardwareExtrasModel::failedChanged})
        connect(model_.get(), signal, this, &HardwareSection::refresh);
    probe();
    refresh();
}

HardwareSection::~HardwareSection() = default;

QString HardwareSection::transport(const AppStore& store) {
    const auto& hardware = store.hardware();
    if (hardware && hardware->usesNativeDDC())
        return store.ddcFallbackInstalled() ? QStringLiteral("Native DDC, with m1ddc as a fallback")
                                            : QStringLiteral("Native DDC");
    return QStringLiteral("m1ddc");
}

std::map<HardwareControl, HardwareValue> HardwareSection::ddcValues() const {
    const auto found = store_.hardwareValues().find(display_.id);
    return found == store_.hardwareValues().end() ? std::map<HardwareControl, HardwareValue>{} : found->second;
}

void HardwareSection::probe() {
    model_->probeBacklight(display_.systemID);
    if (model_->backlight()) backlight_ = *model_->backlight();
}

void HardwareSection::update(const Display& display) {
    const bool otherDisplay = display.id != display_.id;
    display_ = display;
    if (otherDisplay) {
        // The input choice starts again at HDMI 1 in the ordinary codes, as for
        // a new section; outcomes of commands sent to the previous display are dropped.
        alternateInput_ = false;
        input_ = 17;
        model_->switchDisplay(display.systemID);
        if (model_->backlight()) backlight_ = *model_->backlight();
    }
    refresh();
}

void HardwareSection::rebuild() {
    // A status line kept off the rows belongs to the section itself.
    if (status_ && status_->parentWidget() == this) retireWidget(status_);
    status_ = nullptr;
    clearRows();
    sliders_.clear();
    backlightSlider_ = nullptr;
    detectRow_ = nullptr;
    detect_ = nullptr;
    inputPicker_ = nullptr;
    alternate_ = nullptr;
    if (!spinner_) {
        spinner_ = new Spinner(this);
        spinner_->setObjectName("hardwareSpinner");
    }
    const auto& [hasBacklight, hasPath, controls, hasStatus] = shape_;
    if (hasBacklight) {
        auto* row = new LabeledRow(QStringLiteral("Backlight"));
        backlightSlider_ = new PercentSlider(store_.queue(), false);
        backlightSlider_->setObjectName("hardwareBacklight");
        backlightSlider_->setAccessibleLabel(QStringLiteral("Backlight brightness"));
        connect(backlightSlider_, &PercentSlider::commit, this, [this](double value) {
            backlight_ = value;
            model_->writeBacklight(value, display_.systemID);
            if (model_->backlight()) backlight_ = *model_->backlight();
            refresh();
        });
        row->addControl(backlightSlider_);
        addRow(row);
    }
    if (!hasPath) {
        addRow(new Caption(QStringLiteral(
            "Monitor controls use built-in DDC on Apple silicon Macs, which is unavailable on this Mac. As a fallback, "
            "install m1ddc separately, then relaunch Lumenta.")));
    } else {
        detectRow_ = new LabeledRow(QStringLiteral("Monitor controls"));
        detectRow_->setObjectName("detectRow");
        detect_ = new CapsuleButton(QStringLiteral("Detect"));
        detect_->setObjectName("detect");
        connect(detect_, &QAbstractButton::clicked, this, [this] { store_.probeHardware(display_); });
        detectRow_->addControl(detect_);
        addRow(detectRow_);
        for (HardwareControl control : controls) {
            const QString name = QString::fromUtf8(title(control).data(), static_cast<int>(title(control).size()));
            auto* row = new LabeledRow(name);
            auto* slider = new PercentSlider(store_.queue(), false);
            slider->setObjectName(QStringLiteral("hardware:%1").arg(QString::fromUtf8(rawValue(control).data(),
                                                                                    static_cast<int>(rawValue(control).size()))));
            slider->setAccessibleLabel(name);
            connect(slider, &PercentSlider::commit, this, [this, control](double value) {
                store_.writeHardware(control, value, display_);
                refresh();
            });
            row->addControl(slider);
            addRow(row);
            sliders_[control] = slider;
        }
        auto* audio = new LabeledRow(QStringLiteral("Audio"));
        for (bool muted : {true, false}) {
            auto* button = new CapsuleButton(muted ? QStringLiteral("Mute") : QStringLiteral("Unmute"));
            button->setObjectName(muted ? "mute" : "unmute");
            connect(button, &QAbstractButton::clicked, this,
                    [this, muted] { model_->mute(muted, store_.hardware(), display_.id); });
            audio->addControl(button);
        }
        addRow(audio);
        auto* inputRow = new LabeledRow(QStringLiteral("Input source"));
        inputRow->setDetail(QStringLiteral("Switching can move this monitor to another computer."));
        inputPicker_ = new MenuPicker;
        inputPicker_->setObjectName("input");
        inputPicker_->setAccessibleName(QStringLiteral("Input"));
        for (const InputSource& source : kInputs) inputPicker_->addItem(QString::fromUtf8(source.name));
        connect(inputPicker_, &MenuPicker::picked, this, [this](int index) {
            if (index < 0 || index >= static_cast<int>(kInputs.size())) return;
            const InputSource& source = kInputs[static_cast<size_t>(index)];
            input_ = alternateInput_ ? source.alternateCode : source.code;
        });
        auto* switchButton = new CapsuleButton(QStringLiteral("Switch"));
        switchButton->setObjectName("switchInput");
        connect(switchButton, &QAbstractButton::clicked, this, &HardwareSection::switchInput);
        inputRow->addControl(inputPicker_);
        inputRow->addControl(switchButton);
        addRow(inputRow);
        auto* alternateRow = new LabeledRow(QStringLiteral("Use alternate input codes (some LG monitors)"));
        alternate_ = new Switch;
        alternate_->setObjectName("alternateInput");
        alternate_->setAccessibleName(QStringLiteral("Use alternate input codes (some LG monitors)"));
        connect(alternate_, &QAbstractButton::toggled, this, [this](bool on) {
            alternateInput_ = on;
            input_ = on ? 144 : 17;
            refresh();
        });
        alternateRow->addControl(alternate_);
        addRow(alternateRow);
        addRow(new Caption(QStringLiteral("Mute and input are sent as commands; their state can’t be read back from the monitor.")));
    }
    status_ = new SelectableNote;
    status_->setObjectName("hardwareStatus");
    if (hasStatus) {
        addRow(status_);
    } else {
        status_->setParent(this);
        status_->hide();
    }
}

void HardwareSection::refresh() {
    const auto values = ddcValues();
    std::vector<HardwareControl> controls;
    for (HardwareControl control : kAllHardwareControls)
        if (values.count(control) != 0) controls.push_back(control);
    auto shape = std::make_tuple(model_->backlight().has_value(), store_.hardware() != nullptr, controls,
                                 model_->status().has_value());
    if (!built_) {
        shape_ = std::move(shape);
        built_ = true;
        // A control of the old rows may hold the focus (the Detect just clicked).
        // Hidden with the focus, it would pass the focus on to the next control
        // and the page would scroll to that one; the section holds the focus
        // while the rows are replaced and hands it to the new control of that name.
        QString focused;
        if (QWidget* current = QApplication::focusWidget(); current && isAncestorOf(current)) {
            focused = current->objectName();
            setFocus(Qt::OtherFocusReason);
        }
        rebuild();
        // Rows added to a shown section would appear only after this event (Qt
        // shows them late): shown now, so the page is never laid out one pass
        // without them, which would move what is under the pointer.
        for (QWidget* child : findChildren<QWidget*>()) {
            if (!child->isWindow() && child->isHidden() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
                child->parentWidget()->isVisible())
                child->show();
        }
        if (QWidget* again = focused.isEmpty() ? nullptr : findChild<QWidget*>(focused)) again->setFocus(Qt::OtherFocusReason);
    } else if (shape != shape_) {
        // Rebuilt once the current event is over: this may run inside a signal
        // of a row that the rebuild removes (a slider's commit, a command's end).
        if (!rebuildQueued_) {
            rebuildQueued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    rebuildQueued_ = false;
                    built_ = false;
                    refresh();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    const bool busy = model_->busy() || store_.hardwareBusy();
    spinner_->setVisible(busy);
    spinner_->move(width() - spinner_->width() - 4, 0);
    setEnabled(!store_.hasPendingChange() && !model_->busy());
    if (backlightSlider_) backlightSlider_->show(backlight_, model_->backlight().value_or(backlight_));
    if (detectRow_) {
        detectRow_->setDetail((values.empty() ? QStringLiteral("Reads supported controls from the monitor over DDC.")
                                              : QStringLiteral("Values are read back from the monitor after each change.")) +
                              QStringLiteral(" Using ") + transport(store_) + QStringLiteral("."));
        detect_->setText(values.empty() ? QStringLiteral("Detect") : QStringLiteral("Detect Again"));
        detect_->setEnabled(!store_.hardwareBusy());
    }
    for (const auto& [control, slider] : sliders_) {
        const double latest = fraction(values.at(control));
        slider->setEnabled(!store_.hardwareBusy());
        slider->show(latest, latest);
    }
    if (inputPicker_) {
        for (size_t i = 0; i < kInputs.size(); ++i) {
            const int64_t code = alternateInput_ ? kInputs[i].alternateCode : kInputs[i].code;
            if (code == input_) inputPicker_->setSelectedIndex(static_cast<int>(i));
        }
        const QSignalBlocker blocker(alternate_);
        alternate_->setChecked(alternateInput_);
    }
    const auto& status = model_->status();
    if (status) status_->setVisible(true);
    status_->setNote(status ? QString::fromStdString(*status) : QString(),
                     model_->failed() ? QColor(Qt::red) : QColor());
}

void HardwareSection::switchInput() { model_->switchInput(input_, alternateInput_, store_.hardware(), display_.id); }

}  // namespace lumenta
