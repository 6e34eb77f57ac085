#pragma once

#include "DisplayCore/Json/JsonFwd.h"
#include "DisplayCore/Model/DisplayGroup.h"
#include "DisplayCore/Model/DisplayMode.h"
#include "DisplayCore/Model/DisplayPreset.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lumenta {

class ResolutionGroup;

// The settings document (settings.json, and the content of a settings export):
// what the user makes that is not display state.
struct Preferences {
    int64_t schemaVersion = 1;
    // In the user's order.
    std::vector<DisplayPreset> presets;
    // Dimming groups, in the user's order.
    std::vector<DisplayGroup> groups;
    // Display id → that display's favourite modes, whole records. A list that
    // became empty stays as an empty list.
    std::map<std::string, std::vector<DisplayMode>> favoriteModes;
    // Display id → the name the user gave the display.
    std::map<std::string, std::string> displayNames;

    // Field by field; favourites compare as whole modes, ids included.
    friend bool operator==(const Preferences&, const Preferences&) = default;

    // Some favourite of the display matches (DisplayMode::matches) some mode of
    // the group.
    bool isFavorite(const ResolutionGroup& group, const std::string& displayID) const;

    // A favourite group loses every favourite that matches one of its modes;
    // any other group gets `preferred` appended as it is. The display's list is
    // stored back even when empty.
    void toggleFavorite(const ResolutionGroup& group, const DisplayMode& preferred, const std::string& displayID);

    // Version, unique preset ids, unique group ids, each preset (name,
    // configurations, then their software brightness), each group; throws
    // DisplayError::invalid at the first broken rule. Favourites and display
    // names are not checked.
    void validate() const;
};

// Every key is written and every key is required.
Json encodeJson(const Preferences& preferences);
// The same document straight as text, without the tree: the bytes
// writeJson(encodeJson(preferences)) gives, in a fraction of the time.
void encodeJson(JsonTextWriter& out, const Preferences& preferences);
void decodeJson(const JsonReader& reader, Preferences& preferences);

}  // namespace lumenta
