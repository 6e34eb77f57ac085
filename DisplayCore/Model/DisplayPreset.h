#pragma once

#include "DisplayCore/Json/JsonFwd.h"
#include "DisplayCore/Model/DisplayConfiguration.h"
#include "DisplayCore/Support/Date.h"
#include "DisplayCore/Support/Uuid.h"

#include <string>
#include <vector>

namespace lumenta {

struct Display;

// A named, saved display setup: one wanted state per display.
struct DisplayPreset {
    Uuid id;
    std::string name;
    Date createdAt{};
    // In the order of the displays it was made from.
    std::vector<DisplayConfiguration> configurations;

    friend bool operator==(const DisplayPreset&, const DisplayPreset&) = default;

    // A new preset of the displays' present state: a new id, the name as given
    // (the caller trims it), made now. No displays give no configurations,
    // which validation then refuses.
    static DisplayPreset make(std::string name, const std::vector<Display>& displays,
                              const UuidSource& uuids = Uuid::random, Date now = currentDate());
};

Json encodeJson(const DisplayPreset& preset);
void decodeJson(const JsonReader& reader, DisplayPreset& preset);

}  // namespace lumenta
