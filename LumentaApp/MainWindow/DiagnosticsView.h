#pragma once

#include "DisplayCore/Model/Display.h"

#include <QWidget>

#include <string>
#include <vector>

namespace lumenta {

class AppStore;
class FormSection;
class GroupedForm;

// The "Diagnostics" page: export of the display report, the identity facts of
// every known display, and the recent activity.
class DiagnosticsView final : public QWidget {
    Q_OBJECT
public:
    explicit DiagnosticsView(AppStore& store, QWidget* parent = nullptr);
    // "Not reported" for a serial number of 0.
    static QString serialText(uint32_t serial);
    void refresh();

private:
    void refreshDisplays();
    void refreshActivity();

    AppStore& store_;
    GroupedForm* form_;
    std::vector<FormSection*> displaySections_;
    std::vector<std::pair<std::string, std::string>> shownKeys_;
    std::vector<Display> shownDisplays_;
    FormSection* activity_;
    bool built_ = false;
    std::vector<std::string> shownEvents_;
    bool activityBuilt_ = false;
};

}  // namespace lumenta
