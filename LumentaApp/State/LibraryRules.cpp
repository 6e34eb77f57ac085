#include "LumentaApp/State/LibraryRules.h"

#include "DisplayCore/Support/TextRules.h"

namespace lumenta::LibraryRules {

std::optional<std::string> trimmedName(std::string_view name) {
    const std::string_view trimmed = TextRules::trimmingWhitespaceAndNewlines(name);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

std::optional<DisplayGroup> makeGroup(std::string_view name, std::vector<std::string> displayIDs,
                                      const UuidSource& uuids) {
    std::optional<std::string> trimmed = trimmedName(name);
    if (!trimmed || displayIDs.empty()) return std::nullopt;
    return DisplayGroup::make(std::move(*trimmed), std::move(displayIDs), uuids);
}

}  // namespace lumenta::LibraryRules
