#pragma once

#include "DisplayCore/Model/DisplayGroup.h"
#include "DisplayCore/Support/Uuid.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumenta {

// The rules the library commands apply to what the user typed.
namespace LibraryRules {

// The name without white space and line breaks at either end; nothing when
// that leaves it empty (a blank name).
std::optional<std::string> trimmedName(std::string_view name);

// A new dimming group of the trimmed name and the ids (each once, sorted);
// nothing for a blank name or no ids.
std::optional<DisplayGroup> makeGroup(std::string_view name, std::vector<std::string> displayIDs,
                                      const UuidSource& uuids = Uuid::random);

}  // namespace LibraryRules

}  // namespace lumenta
