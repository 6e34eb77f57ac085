#pragma once

#include "LumentaApp/State/Defaults.h"

#include <QMap>

namespace lumenta {

// Defaults held in memory only: for tests and runs that must leave no trace.
class MemoryDefaults final : public Defaults {
    Q_OBJECT
public:
    using Defaults::Defaults;

    bool contains(const QString& key) const override { return values_.contains(key); }
    QVariant value(const QString& key) const override { return values_.value(key); }
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    // Every key held now, in order.
    QStringList keys() const { return values_.keys(); }

private:
    QMap<QString, QVariant> values_;
};

}  // namespace lumenta
