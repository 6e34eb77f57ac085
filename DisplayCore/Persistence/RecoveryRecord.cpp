/*
 * Creates recovery records with a new id and converts them to and from JSON as the keys id,
 * expiresAt and configurations.
 */
#include "DisplayCore/Persistence/RecoveryRecord.h"

#include "DisplayCore/Json/JsonCoding.h"

namespace lumenta {

RecoveryRecord RecoveryRecord::make(Date expiresAt, std::vector<DisplayConfiguration> configurations,
                                    const UuidSource& uuids) {
    // The id comes from the given source, so a fixed source gives a predictable id. The
    // configurations are moved in.
    return RecoveryRecord{.id = uuids(), .expiresAt = expiresAt, .configurations = std::move(configurations)};
}

Json encodeJson(const RecoveryRecord& record) {
    return Json{{"id", encodeJson(record.id)},
                {"expiresAt", encodeJson(record.expiresAt)},
                {"configurations", encodeJsonArray(record.configurations)}};
}

// Reads all three keys in turn; if one fails, the fields read before it are already overwritten.
void decodeJson(const JsonReader& reader, RecoveryRecord& record) {
    record.id = reader["id"].uuid();
    record.expiresAt = reader["expiresAt"].date();
    record.configurations = reader["configurations"].decodeArray<DisplayConfiguration>();
}

}  // namespace lumenta
