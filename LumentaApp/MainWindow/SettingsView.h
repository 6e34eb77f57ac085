#pragma once

#include "LumentaApp/Kit/TabOrder.h"
#include "LumentaApp/State/Defaults.h"

#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QPushButton;

namespace lumenta {

class AppStore;
class Caption;
class FormSection;
class MenuPicker;
class RenameRow;
class Switch;

// The "Settings" page: login item and Dock, display names, backup of the
// settings file, the dimming method, the safety buttons and the version.
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kShowInDockAlwaysKey = Defaults::kShowInDockAlwaysKey;

    // `setDockPresence` stores the "Keep in Dock" choice and applies it; without
    // one the choice is only stored.
    SettingsView(AppStore& store, std::function<void(bool)> setDockPresence, QWidget* parent = nullptr);
    // "CFBundleShortVersionString" stands for the application's version here.
    static QString versionText(const QString& version);
    static QString methodDescription(int methodIndex);
    void refresh();

private:
    void refreshNames();
    bool showInDockAlways() const;

    AppStore& store_;
    std::function<void(bool)> setDockPresence_;
    Switch* login_;
    // The whole "Open at login" row: disabled (its label dimmed with it) in the demo.
    QWidget* loginRow_;
    Switch* dock_;
    FormSection* names_;
    std::vector<std::string> nameIDs_;
    bool namesBuilt_ = false;
    // The name fields are made after the sections below them.
    TabOrder tabOrder_;
    std::map<std::string, RenameRow*> renameRows_;
    MenuPicker* method_;
    Caption* methodCaption_;
    Switch* exclude_;
};

}  // namespace lumenta
