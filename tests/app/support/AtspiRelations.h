#pragma once

#include <QString>

#include <vector>

class QDBusMessage;

namespace lumenta::test {

// One end of an AT-SPI relation: the service and the object path it names.
struct RelationTarget {
    QString service;
    QString path;
};

// The objects a GetRelationSet reply names for AT-SPI's "labelled by"
// relation, in the reply's order; none for an error or an empty reply.
std::vector<RelationTarget> labelledByTargets(const QDBusMessage& reply);

}  // namespace lumenta::test
