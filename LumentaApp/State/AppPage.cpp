#include "LumentaApp/State/AppPage.h"

namespace lumenta {

std::string_view rawValue(AppPage page) {
    switch (page) {
        case AppPage::arrangement: return "Arrangement";
        case AppPage::presets: return "Presets";
        case AppPage::groups: return "Groups";
        case AppPage::virtualDisplays: return "Virtual Displays";
        case AppPage::tools: return "File Tools";
        case AppPage::diagnostics: return "Diagnostics";
        case AppPage::settings: return "Settings";
    }
    return "Arrangement";
}

std::optional<AppPage> appPageFromRawValue(std::string_view raw) {
    for (const AppPage page : kAllAppPages) {
        if (rawValue(page) == raw) return page;
    }
    return std::nullopt;
}

}  // namespace lumenta
