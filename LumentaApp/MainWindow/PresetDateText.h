#pragma once

#include "DisplayCore/Support/Date.h"

#include <string>

namespace lumenta {

// A preset's creation date in the locale's abbreviated (medium) date style,
// without a time: "Jan 5, 2025" in US English. An empty locale name is the
// process's default locale. The formatter of the last locale asked for is kept,
// so a page of dates makes one formatter, not one per date (main thread only).
std::string presetDateText(Date date, const std::string& locale = {});

}  // namespace lumenta
