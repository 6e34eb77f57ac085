#include "DisplayCore/Persistence/Preferences.h"

#include "DisplayCore/Json/JsonCoding.h"
#include "DisplayCore/Model/DimmingMethod.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Rules/Brightness.h"
#include "DisplayCore/Scaling/ResolutionGroup.h"
#include "DisplayCore/Support/TextRules.h"

#include <algorithm>
#include <array>
#include <set>

namespace lumenta {

namespace {

template <class Record>
bool hasRepeatedID(const std::vector<Record>& records) {
    std::set<std::array<uint8_t, 16>> seen;
    for (const auto& record : records) {
        if (!seen.insert(record.id.bytes).second) return true;
    }
    return false;
}

bool hasRepeat(const std::vector<std::string>& values) {
    std::set<std::string_view> seen;
    for (const auto& value : values) {
        if (!seen.insert(value).second) return true;
    }
    return false;
}

bool matchesAnyMode(const DisplayMode& favorite, const ResolutionGroup& group) {
    return std::any_of(group.modes().begin(), group.modes().end(),
                       [&](const DisplayMode& mode) { return favorite.matches(mode); });
}

void validatePreset(const DisplayPreset& preset) {
    std::vector<std::string> displayIDs;
    displayIDs.reserve(preset.configurations.size());
    for (const auto& configuration : preset.configurations) displayIDs.push_back(configuration.displayID);
    if (TextRules::isBlank(preset.name) || preset.configurations.empty() || hasRepeat(displayIDs)) {
        throw DisplayError::invalid("Invalid preset: " + preset.name + ".");
    }
    // The colour-table floor, whatever dimming method is in use.
    for (const auto& configuration : preset.configurations) {
        Brightness::validate(configuration.softwareBrightness, DimmingMethod::colorTable);
    }
}

// Calls visit(key, member) for each member of an object, in key order.
template <class Visit>
void forEachMember(const JsonReader& reader, Visit&& visit) {
    if (!reader.value().is_object()) reader.fail("must be an object");
    for (const auto& [key, value] : reader.value().items()) {
        visit(key, JsonReader(value, reader.path() + "[\"" + key + "\"]"));
    }
}

}  // namespace

bool Preferences::isFavorite(const ResolutionGroup& group, const std::string& displayID) const {
    const auto found = favoriteModes.find(displayID);
    if (found == favoriteModes.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(),
                       [&](const DisplayMode& favorite) { return matchesAnyMode(favorite, group); });
}

void Preferences::toggleFavorite(const ResolutionGroup& group, const DisplayMode& preferred,
                                 const std::string& displayID) {
    const bool favorite = isFavorite(group, displayID);
    std::vector<DisplayMode>& list = favoriteModes[displayID];
    if (favorite) {
        std::erase_if(list, [&](const DisplayMode& mode) { return matchesAnyMode(mode, group); });
    } else {
        list.push_back(preferred);
    }
}

void Preferences::validate() const {
    if (schemaVersion != 1) {
        throw DisplayError::invalid("Unsupported settings version " + std::to_string(schemaVersion) + ".");
    }
    // A preset and a group may share an id.
    if (hasRepeatedID(presets) || hasRepeatedID(groups)) {
        throw DisplayError::invalid("Settings contain duplicate preset or group IDs.");
    }
    for (const auto& preset : presets) validatePreset(preset);
    for (const auto& group : groups) {
        if (TextRules::isBlank(group.name) || group.displayIDs.empty() || hasRepeat(group.displayIDs)) {
            throw DisplayError::invalid("Invalid display group.");
        }
    }
}

Json encodeJson(const Preferences& preferences) {
    Json favorites = Json::object();
    for (const auto& [displayID, modes] : preferences.favoriteModes) favorites[displayID] = encodeJsonArray(modes);
    Json names = Json::object();
    for (const auto& [displayID, name] : preferences.displayNames) names[displayID] = name;
    return Json{{"schemaVersion", preferences.schemaVersion},
                {"presets", encodeJsonArray(preferences.presets)},
                {"groups", encodeJsonArray(preferences.groups)},
                {"favoriteModes", std::move(favorites)},
                {"displayNames", std::move(names)}};
}

void decodeJson(const JsonReader& reader, Preferences& preferences) {
    preferences.schemaVersion = reader["schemaVersion"].int64();
    preferences.presets = reader["presets"].decodeArray<DisplayPreset>();
    preferences.groups = reader["groups"].decodeArray<DisplayGroup>();
    preferences.favoriteModes.clear();
    forEachMember(reader["favoriteModes"], [&](const std::string& displayID, const JsonReader& member) {
        preferences.favoriteModes[displayID] = member.decodeArray<DisplayMode>();
    });
    preferences.displayNames.clear();
    forEachMember(reader["displayNames"], [&](const std::string& displayID, const JsonReader& member) {
        preferences.displayNames[displayID] = member.string();
    });
}

}  // namespace lumenta
