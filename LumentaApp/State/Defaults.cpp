#include "LumentaApp/State/Defaults.h"

#include <QStringList>

namespace lumenta {

QString Defaults::appKey(std::string_view name, bool demo) {
    const QString plain = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    return demo ? QStringLiteral("demo.") + plain : plain;
}

bool Defaults::isAppKey(const QString& key) {
    static const QStringList names = {QLatin1String(kDimmingMethodKey),
                                      QLatin1String(kExcludeDimmingFromScreenshotsKey), QLatin1String(kMoreSpaceKey),
                                      QLatin1String(kShowInDockAlwaysKey), QLatin1String(kLastUpdateCheckKey)};
    const QLatin1String demo("demo.");
    return names.contains(key.startsWith(demo) ? key.mid(demo.size()) : key);
}

std::optional<QString> Defaults::text(const QString& key) const {
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QString) return std::nullopt;
    return stored.toString();
}

std::optional<bool> Defaults::boolean(const QString& key) const {
    const QVariant stored = value(key);
    if (stored.typeId() == QMetaType::Bool) return stored.toBool();
    // An INI file keeps Booleans as text.
    if (stored.typeId() == QMetaType::QString) {
        const QString word = stored.toString();
        if (word == QLatin1String("true")) return true;
        if (word == QLatin1String("false")) return false;
    }
    return std::nullopt;
}

std::optional<QByteArray> Defaults::data(const QString& key) const {
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QByteArray) return std::nullopt;
    return stored.toByteArray();
}

}  // namespace lumenta
