/*
 * Checks, edits and converts the settings document to and from JSON. validate checks the schema
 * version, id uniqueness within presets and within groups, then each preset and each group, and
 * throws at the first broken rule. encodeJson has two forms that must stay in step: one builds a
 * Json tree, the other streams the same members through JsonTextWriter in the tree's key order. A
 * key added to one form must be added to the other at the same sorted position. decodeJson
 * overwrites every field and clears the two maps before refilling them.
 */
#include "DisplayCore/Persistence/Preferences.h"

#include "DisplayCore/Json/JsonCoding.h"
#include "DisplayCore/Json/JsonTextWriter.h"
#include "DisplayCore/Model/DimmingMethod.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Rules/Brightness.h"
#include "DisplayCore/Scaling/ResolutionGroup.h"
#include "DisplayCore/Support/TextRules.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace lumenta {

namespace {

// Copies each record's 16-byte id and sorts the copies, so any two equal ids end up next to each
// other. An empty or one-record list gives false.
template <class Record>
bool hasRepeatedID(const std::vector<Record>& records) {
    std::vector<std::array<uint8_t, 16>> ids;
    ids.reserve(records.size());
    for (const auto& record : records) ids.push_back(record.id.bytes);
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) != ids.end();
}

// Whether a value appears twice; `value(i)` gives the i-th of `count`. A preset
// or group names a few displays: those are compared pair by pair, without
// allocating; a longer list is sorted.
template <class Value>
bool hasRepeat(size_t count, Value&& value) {
    // Up to 16 values, the nested loop makes at most 120 comparisons (16·15/2), which is cheaper
    // than allocating and sorting.
    if (count <= 16) {
        for (size_t i = 1; i < count; ++i) {
            for (size_t j = 0; j < i; ++j) {
                if (value(i) == value(j)) return true;
            }
        }
        return false;
    }
    // The views point into the caller's strings, so those strings must outlive this call. Sorting
    // brings equal views side by side for adjacent_find.
    std::vector<std::string_view> sorted;
    sorted.reserve(count);
    for (size_t i = 0; i < count; ++i) sorted.push_back(value(i));
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

// An empty group matches nothing, so no favourite can mark it.
bool matchesAnyMode(const DisplayMode& favorite, const ResolutionGroup& group) {
    return std::any_of(group.modes().begin(), group.modes().end(),
                       [&](const DisplayMode& mode) { return favorite.matches(mode); });
}

void validatePreset(const DisplayPreset& preset) {
    const auto& configurations = preset.configurations;
    // Two configurations for the same display id, for example both for "A", make repeated true.
    const bool repeated = hasRepeat(configurations.size(), [&](size_t i) -> std::string_view {
        return configurations[i].displayID;
    });
    // A blank name, no configurations or a repeated display all throw the same error, named after
    // the preset. Brightness is checked only after these pass.
    if (TextRules::isBlank(preset.name) || configurations.empty() || repeated) {
        throw DisplayError::invalid("Invalid preset: " + preset.name + ".");
    }
    // The colour-table floor, whatever dimming method is in use.
    for (const auto& configuration : preset.configurations) {
        // With the 0.05 floor, a brightness of 0.05 passes here even though the overlay method
        // needs 0.15, while 0.04 throws.
        Brightness::validate(configuration.softwareBrightness, DimmingMethod::colorTable);
    }
}

// Calls visit(key, member) for each member of an object, in key order.
template <class Visit>
void forEachMember(const JsonReader& reader, Visit&& visit) {
    // A non-object reaches reader.fail with the reader's path. Each member's reader gets that path
    // plus ["key"], so a decode error names the member.
    if (!reader.value().is_object()) reader.fail("must be an object");
    for (const auto& [key, value] : reader.value().items()) {
        visit(key, JsonReader(value, reader.path() + "[\"" + key + "\"]"));
    }
}

// The text encodings below write what encodeJson's trees hold, member by member
// in the trees' key order, without building the tree (a long library would spend
// most of a save building and freeing it).

void writeMode(JsonTextWriter& out, const DisplayMode& mode) {
    // Keys go out alphabetically to match the tree. An empty optional leaves its key out entirely
    // instead of writing null.
    out.beginObject();
    if (mode.bitsPerComponent) {
        out.key("bitsPerComponent");
        out.integer(*mode.bitsPerComponent);
    }
    out.key("height");
    out.integer(mode.height);
    out.key("id");
    out.string(mode.id);
    if (mode.isProMotion) {
        out.key("isProMotion");
        out.boolean(*mode.isProMotion);
    }
    if (mode.isVariableRefresh) {
        out.key("isVariableRefresh");
        out.boolean(*mode.isVariableRefresh);
    }
    if (mode.minimumRefreshRate) {
        out.key("minimumRefreshRate");
        out.number(*mode.minimumRefreshRate);
    }
    out.key("pixelHeight");
    out.integer(mode.pixelHeight);
    out.key("pixelWidth");
    out.integer(mode.pixelWidth);
    out.key("refreshRate");
    out.number(mode.refreshRate);
    out.key("width");
    out.integer(mode.width);
    out.endObject();
}

void writeConfiguration(JsonTextWriter& out, const DisplayConfiguration& configuration) {
    out.beginObject();
    out.key("displayID");
    out.string(configuration.displayID);
    if (configuration.isEnabled) {
        out.key("isEnabled");
        out.boolean(*configuration.isEnabled);
    }
    if (configuration.mirrorSourceID) {
        out.key("mirrorSourceID");
        out.string(*configuration.mirrorSourceID);
    }
    if (configuration.mode) {
        out.key("mode");
        writeMode(out, *configuration.mode);
    }
    // origin is always written, as a nested object with x before y, in its sorted slot between
    // mode and rotation.
    out.key("origin");
    out.beginObject();
    out.key("x");
    out.integer(configuration.origin.x);
    out.key("y");
    out.integer(configuration.origin.y);
    out.endObject();
    if (configuration.rotation) {
        out.key("rotation");
        out.number(*configuration.rotation);
    }
    out.key("softwareBrightness");
    out.number(configuration.softwareBrightness);
    out.endObject();
}

// createdAt and id must come out of the writer's date and uuid forms as the same text the tree
// encoding gives.
void writePreset(JsonTextWriter& out, const DisplayPreset& preset) {
    out.beginObject();
    out.key("configurations");
    out.beginArray();
    for (const auto& configuration : preset.configurations) writeConfiguration(out, configuration);
    out.endArray();
    out.key("createdAt");
    out.date(preset.createdAt);
    out.key("id");
    out.uuid(preset.id);
    out.key("name");
    out.string(preset.name);
    out.endObject();
}

void writeGroup(JsonTextWriter& out, const DisplayGroup& group) {
    out.beginObject();
    out.key("displayIDs");
    out.beginArray();
    for (const auto& id : group.displayIDs) out.string(id);
    out.endArray();
    out.key("id");
    out.uuid(group.id);
    out.key("name");
    out.string(group.name);
    out.endObject();
}

}  // namespace

// find is used so that a read never inserts an entry. Any one stored favourite that matches any
// mode of the group marks the whole group.
bool Preferences::isFavorite(const ResolutionGroup& group, const std::string& displayID) const {
    const auto found = favoriteModes.find(displayID);
    if (found == favoriteModes.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(),
                       [&](const DisplayMode& favorite) { return matchesAnyMode(favorite, group); });
}

void Preferences::toggleFavorite(const ResolutionGroup& group, const DisplayMode& preferred,
                                 const std::string& displayID) {
    // Decided before operator[], which creates an empty list for a display seen for the first
    // time; that empty list then stays in the map.
    const bool favorite = isFavorite(group, displayID);
    std::vector<DisplayMode>& list = favoriteModes[displayID];
    if (favorite) {
        // Removes every favourite that matches any mode of the group, not only `preferred`. For
        // example, two saved favourites matching different modes of the group both go.
        std::erase_if(list, [&](const DisplayMode& mode) { return matchesAnyMode(mode, group); });
    } else {
        // No duplicate check is needed: isFavorite was false, so nothing in the list matches this
        // group.
        list.push_back(preferred);
    }
}

void Preferences::validate() const {
    // Only version 1 passes; 0 or 2 throws with that number in the message.
    if (schemaVersion != 1) {
        throw DisplayError::invalid("Unsupported settings version " + std::to_string(schemaVersion) + ".");
    }
    // A preset and a group may share an id.
    if (hasRepeatedID(presets) || hasRepeatedID(groups)) {
        throw DisplayError::invalid("Settings contain duplicate preset or group IDs.");
    }
    // Presets are checked in order, so the error names the first invalid one.
    for (const auto& preset : presets) validatePreset(preset);
    for (const auto& group : groups) {
        // A group needs a non-blank name, at least one display, and no display listed twice.
        const bool repeated =
            hasRepeat(group.displayIDs.size(), [&](size_t i) -> std::string_view { return group.displayIDs[i]; });
        if (TextRules::isBlank(group.name) || group.displayIDs.empty() || repeated) {
            throw DisplayError::invalid("Invalid display group.");
        }
    }
}

// Favourites and names become objects keyed by display id. A favourites list that became empty is
// written as [].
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

// Top-level keys go out sorted (displayNames, favoriteModes, groups, presets, schemaVersion) to
// equal the tree's text. std::map iteration already yields display ids in sorted order.
void encodeJson(JsonTextWriter& out, const Preferences& preferences) {
    out.beginObject();
    out.key("displayNames");
    out.beginObject();
    for (const auto& [displayID, name] : preferences.displayNames) {
        out.key(displayID);
        out.string(name);
    }
    out.endObject();
    out.key("favoriteModes");
    out.beginObject();
    for (const auto& [displayID, modes] : preferences.favoriteModes) {
        out.key(displayID);
        out.beginArray();
        for (const auto& mode : modes) writeMode(out, mode);
        out.endArray();
    }
    out.endObject();
    out.key("groups");
    out.beginArray();
    for (const auto& group : preferences.groups) writeGroup(out, group);
    out.endArray();
    out.key("presets");
    out.beginArray();
    for (const auto& preset : preferences.presets) writePreset(out, preset);
    out.endArray();
    out.key("schemaVersion");
    out.integer(preferences.schemaVersion);
    out.endObject();
}

void decodeJson(const JsonReader& reader, Preferences& preferences) {
    // Fields are assigned one by one, so if a later key fails, the fields already read keep their
    // new values.
    preferences.schemaVersion = reader["schemaVersion"].int64();
    preferences.presets = reader["presets"].decodeArray<DisplayPreset>();
    preferences.groups = reader["groups"].decodeArray<DisplayGroup>();
    // Cleared first so that displays missing from the document leave no entries behind.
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
