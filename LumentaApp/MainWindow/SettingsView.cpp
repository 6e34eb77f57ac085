#include "LumentaApp/MainWindow/SettingsView.h"

#include "LumentaApp/Kit/Caption.h"
#include "LumentaApp/Kit/FormSection.h"
#include "LumentaApp/Kit/GroupedForm.h"
#include "LumentaApp/Kit/MenuPicker.h"
#include "LumentaApp/Kit/Switch.h"
#include "LumentaApp/MainWindow/FormRows.h"
#include "LumentaApp/MainWindow/RenameRow.h"
#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/State/Defaults.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace lumenta {
namespace {

QWidget* buttons(std::initializer_list<QPushButton*> list) {
    auto* box = new QWidget;
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    for (auto* button : list) line->addWidget(button);
    return box;
}

QPushButton* button(const QString& text, const char* name) {
    auto* made = new QPushButton(text);
    made->setObjectName(name);
    return made;
}

}  // namespace

SettingsView::SettingsView(AppStore& store, std::function<void(bool)> setDockPresence, QWidget* parent)
    : QWidget(parent), store_(store), setDockPresence_(std::move(setDockPresence)) {
    setObjectName("settings");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new GroupedForm(this);
    column->addWidget(form);

    auto* general = form->addSection();
    login_ = new Switch;
    login_->setObjectName("openAtLogin");
    login_->setAccessibleName(QStringLiteral("Open at login"));
    loginRow_ = FormRows::row(
        FormRows::twoLineLabel(QStringLiteral("Open at login"), QStringLiteral("Opens Lumenta when you log in.")), login_);
    general->addRow(loginRow_);
    dock_ = new Switch;
    dock_->setObjectName("keepInDock");
    dock_->setAccessibleName(QStringLiteral("Keep in Dock"));
    general->addRow(FormRows::row(
        FormRows::twoLineLabel(QStringLiteral("Keep in Dock"),
                               QStringLiteral("Off: closing the window leaves Lumenta running in the menu bar only. "
                                              "Use Quit to stop it.")),
        dock_));

    names_ = form->addSection(QStringLiteral("Display Names"));

    auto* backup = form->addSection(QStringLiteral("Backup"));
    backup->setFootnote(QStringLiteral("Importing replaces presets, groups, names, and favorites, after backing up the "
                                       "current file. It does not change your displays."));
    auto* exportSettings = button(QStringLiteral("Export…"), "exportSettings");
    auto* importSettings = button(QStringLiteral("Import…"), "importSettings");
    backup->addRow(FormRows::labelled(QStringLiteral("Settings file"), buttons({exportSettings, importSettings})));

    auto* dimming = form->addSection(QStringLiteral("Dimming"));
    method_ = new MenuPicker;
    method_->setObjectName("dimmingMethod");
    method_->setAccessibleName(QStringLiteral("Method"));
    method_->addItem(QStringLiteral("Overlay"));
    method_->addItem(QStringLiteral("Color table"));
    auto* methodLabel = FormRows::twoLineLabel(QStringLiteral("Method"), {});
    methodCaption_ = methodLabel->findChild<Caption*>("description");
    methodCaption_->setObjectName("methodDescription");
    dimming->addRow(FormRows::row(methodLabel, method_));
    exclude_ = new Switch;
    exclude_->setObjectName("excludeFromScreenshots");
    exclude_->setAccessibleName(QStringLiteral("Exclude dimming from screenshots"));
    dimming->addRow(FormRows::row(
        FormRows::twoLineLabel(QStringLiteral("Exclude dimming from screenshots"),
                               QStringLiteral("Screenshots and recordings show the undimmed picture. Applies to overlay "
                                              "dimming.")),
        exclude_));

    auto* safety = form->addSection(QStringLiteral("Safety"));
    safety->setFootnote(
        QStringLiteral("Display changes revert after 20 seconds unless you keep them. Kept changes last until Lumenta quits."));
    auto* resetDimming = button(QStringLiteral("Reset Dimming"), "settingsResetDimming");
    safety->addRow(FormRows::row(FormRows::twoLineLabel(QStringLiteral("Software dimming"),
                                                        QStringLiteral("Returns every display to full brightness.")),
                                 resetDimming));
    auto* turnOnAll = button(QStringLiteral("Turn On All Displays"), "turnOnAll");
    safety->addRow(FormRows::row(
        FormRows::twoLineLabel(QStringLiteral("Displays that are off"), QStringLiteral("Turns them all back on now.")),
        turnOnAll));

    auto* about = form->addSection();
    about->addRow(FormRows::fact(QStringLiteral("Version"), versionText(QCoreApplication::applicationVersion()),
                                 QStringLiteral("version")));
    if (store_.simulated())
        about->addRow(FormRows::fact(QStringLiteral("Mode"), QStringLiteral("Demo — simulated displays"),
                                     QStringLiteral("mode")));

    connect(login_, &Switch::toggled, this, [this](bool on) {
        store_.setLogin(on);
        refresh();
    });
    connect(dock_, &Switch::toggled, this, [this](bool on) {
        if (setDockPresence_) setDockPresence_(on);
        else store_.defaults().setValue(QString::fromLatin1(kShowInDockAlwaysKey), on);
        refresh();
    });
    connect(exportSettings, &QPushButton::clicked, this, [this] { store_.exportSettings(); });
    connect(importSettings, &QPushButton::clicked, this, [this] { store_.importSettings(); });
    connect(method_, &MenuPicker::picked, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(kAllDimmingMethods.size()))
            store_.setDimmingMethod(kAllDimmingMethods[static_cast<size_t>(index)]);
        refresh();
    });
    connect(exclude_, &Switch::toggled, this, [this](bool on) {
        store_.setExcludeDimmingFromScreenshots(on);
        refresh();
    });
    connect(resetDimming, &QPushButton::clicked, this, [this] { store_.resetDimming(); });
    connect(turnOnAll, &QPushButton::clicked, this, [this] { store_.reconnectAll(std::nullopt); });

    connect(&store_, &AppStore::launchAtLoginChanged, this, &SettingsView::refresh);
    connect(&store_, &AppStore::dimmingMethodChanged, this, &SettingsView::refresh);
    connect(&store_, &AppStore::excludeDimmingFromScreenshotsChanged, this, &SettingsView::refresh);
    connect(&store_, &AppStore::pendingChanged, this, &SettingsView::refresh);
    connect(&store_, &AppStore::displaysChanged, this, &SettingsView::refreshNames);
    connect(&store_.defaults(), &Defaults::changed, this, [this](const QString& key) {
        if (key == QLatin1String(kShowInDockAlwaysKey)) refresh();
    });
    refreshNames();
    refresh();
}

QString SettingsView::versionText(const QString& version) {
    return version.isEmpty() ? QStringLiteral("Development build") : version;
}

QString SettingsView::methodDescription(int methodIndex) {
    if (methodIndex == 1)
        return QStringLiteral("Dims deeper, to 5%, and keeps menus and the pointer visible. Can conflict with other apps "
                              "that adjust display colors; Lumenta switches to the overlay if that happens.");
    return QStringLiteral("Places a dark layer over each screen. Works with every display and app, down to 15%.");
}

bool SettingsView::showInDockAlways() const {
    return store_.defaults().boolean(QString::fromLatin1(kShowInDockAlwaysKey)).value_or(false);
}

void SettingsView::refresh() {
    {
        const QSignalBlocker blocker(login_);
        login_->setChecked(store_.launchAtLogin());
    }
    loginRow_->setEnabled(!store_.simulated());
    {
        const QSignalBlocker blocker(dock_);
        dock_->setChecked(showInDockAlways());
    }
    const int methodIndex = store_.dimmingMethod() == DimmingMethod::colorTable ? 1 : 0;
    method_->setSelectedIndex(methodIndex);
    method_->setEnabled(!store_.hasPendingChange());
    methodCaption_->setText(methodDescription(methodIndex));
    {
        const QSignalBlocker blocker(exclude_);
        exclude_->setChecked(store_.excludeDimmingFromScreenshots());
    }
}

void SettingsView::refreshNames() {
    std::vector<std::string> ids;
    for (const auto& display : store_.displays()) ids.push_back(display.id);
    if (!namesBuilt_ || ids != nameIDs_) {
        namesBuilt_ = true;
        // One row per known display, in list order, rebuilt when the list changes.
        std::map<std::string, RenameRow*> rows;
        names_->clearRows();
        for (const auto& display : store_.displays()) {
            auto* row = new RenameRow(store_, display);
            names_->addRow(row);
            rows[display.id] = row;
        }
        renameRows_ = std::move(rows);
        nameIDs_ = std::move(ids);
        tabOrder_.follow(this);
    }
    for (const auto& display : store_.displays())
        if (auto found = renameRows_.find(display.id); found != renameRows_.end()) found->second->setDisplay(display);
}

}  // namespace lumenta
