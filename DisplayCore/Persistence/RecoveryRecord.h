#pragma once

#include "DisplayCore/Json/JsonFwd.h"
#include "DisplayCore/Model/DisplayConfiguration.h"
#include "DisplayCore/Support/Date.h"
#include "DisplayCore/Support/Uuid.h"

#include <vector>

namespace lumenta {

// The state of the displays before a previewed change, kept on disk as
// recovery.json until the change is kept or reverted, so that a later launch
// can undo a change the app did not live to confirm.
struct RecoveryRecord {
    // Identity of this pending change.
    Uuid id;
    // End of the confirmation period.
    Date expiresAt;
    // The state to restore, one entry per display in discovery order.
    std::vector<DisplayConfiguration> configurations;

    friend bool operator==(const RecoveryRecord&, const RecoveryRecord&) = default;

    // A record with a new identifier from the source.
    static RecoveryRecord make(Date expiresAt, std::vector<DisplayConfiguration> configurations,
                               const UuidSource& uuids = Uuid::random);
};

// Keys "configurations", "expiresAt", "id"; all three are required on reading.
Json encodeJson(const RecoveryRecord& record);
void decodeJson(const JsonReader& reader, RecoveryRecord& record);

}  // namespace lumenta
