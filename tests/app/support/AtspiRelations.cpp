#include "tests/app/support/AtspiRelations.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>

namespace lumenta::test {

namespace {
constexpr uint kLabelledBy = 2;  // AT-SPI's relation type
}  // namespace

std::vector<RelationTarget> labelledByTargets(const QDBusMessage& reply) {
    std::vector<RelationTarget> targets;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return targets;
    const auto relations = reply.arguments().front().value<QDBusArgument>();
    relations.beginArray();
    while (!relations.atEnd()) {
        uint type = 0;
        relations.beginStructure();
        relations >> type;
        relations.beginArray();
        while (!relations.atEnd()) {
            QString service;
            QDBusObjectPath object;
            relations.beginStructure();
            relations >> service >> object;
            relations.endStructure();
            if (type == kLabelledBy) targets.push_back({.service = service, .path = object.path()});
        }
        relations.endArray();
        relations.endStructure();
    }
    relations.endArray();
    return targets;
}

}  // namespace lumenta::test
