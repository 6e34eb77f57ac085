#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace lumenta {

// The pages of the main window, in sidebar order.
enum class AppPage { arrangement, presets, groups, virtualDisplays, tools, diagnostics, settings };

inline constexpr std::array<AppPage, 7> kAllAppPages{AppPage::arrangement, AppPage::presets,
                                                     AppPage::groups,      AppPage::virtualDisplays,
                                                     AppPage::tools,       AppPage::diagnostics,
                                                     AppPage::settings};

// The page's raw value, also its title: "Arrangement", "Presets", "Groups",
// "Virtual Displays", "File Tools", "Diagnostics", "Settings".
std::string_view rawValue(AppPage page);
// Exactly the seven raw values; anything else is absent.
std::optional<AppPage> appPageFromRawValue(std::string_view raw);

}  // namespace lumenta
