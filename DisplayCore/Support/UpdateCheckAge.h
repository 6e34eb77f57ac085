#pragma once

#include "DisplayCore/Support/Date.h"

#include <string>

namespace lumenta {

// How long ago the last update check was, as the update card shows it.
namespace UpdateCheckAge {

// Whole minutes from `checked` to `now` (a check in the future counts as now):
// "just now", "12 min ago", "3 hr ago", "yesterday", "4 days ago". Plain
// decimal numbers, no plural forms.
std::string text(Date checked, Date now);

}  // namespace UpdateCheckAge

}  // namespace lumenta
