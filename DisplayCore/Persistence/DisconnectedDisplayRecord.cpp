/*
 * Converts disconnected-display records to and from JSON, as single objects and as bare arrays,
 * and hashes them. Encoding builds an object from the fields, with the date going through its own
 * encoder. Decoding reads the same keys back through JsonReader.
 */
#include "DisplayCore/Persistence/DisconnectedDisplayRecord.h"

#include "DisplayCore/Json/JsonCoding.h"

#include <functional>

namespace lumenta {

Json encodeJson(const DisconnectedDisplayRecord& record) {
    Json object{{"displayID", record.displayID},
                {"systemID", record.systemID},
                {"name", record.name},
                {"isBuiltIn", record.isBuiltIn},
                {"disconnectedAt", encodeJson(record.disconnectedAt)}};
    // bootSession is written only when present; decodeOptional reads a missing key back as absent,
    // so nullopt survives a round trip.
    if (record.bootSession) object["bootSession"] = *record.bootSession;
    return object;
}

void decodeJson(const JsonReader& reader, DisconnectedDisplayRecord& record) {
    record.displayID = reader["displayID"].string();
    record.systemID = reader["systemID"].uint32();
    record.name = reader["name"].string();
    record.isBuiltIn = reader["isBuiltIn"].boolean();
    record.disconnectedAt = reader["disconnectedAt"].date();
    record.bootSession = reader.decodeOptional<std::string>("bootSession");
}

Json encodeJson(const std::vector<DisconnectedDisplayRecord>& records) { return encodeJsonArray(records); }

void decodeJson(const JsonReader& reader, std::vector<DisconnectedDisplayRecord>& records) {
    records = reader.decodeArray<DisconnectedDisplayRecord>();
}

}  // namespace lumenta

size_t std::hash<lumenta::DisconnectedDisplayRecord>::operator()(
    const lumenta::DisconnectedDisplayRecord& record) const noexcept {
    size_t seed = 0;
    // Folds each field's hash into seed in turn, so the order of the calls below is part of the
    // result.
    auto mix = [&seed](size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
    // Every field that operator== compares is mixed in, so equal records hash equally.
    mix(std::hash<std::string>{}(record.displayID));
    mix(std::hash<uint32_t>{}(record.systemID));
    mix(std::hash<std::string>{}(record.name));
    mix(std::hash<bool>{}(record.isBuiltIn));
    // A date is hashed by its tick count since the epoch.
    mix(std::hash<int64_t>{}(record.disconnectedAt.time_since_epoch().count()));
    mix(std::hash<std::optional<std::string>>{}(record.bootSession));
    return seed;
}
