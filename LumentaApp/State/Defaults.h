#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>
#include <string_view>

namespace lumenta {

// The user's defaults: small values kept between runs under text keys. Every
// write, removal included, tells `changed` the key. Main thread only.
class Defaults : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The names of the values the app keeps.
    static constexpr const char* kDimmingMethodKey = "dimmingMethod";
    static constexpr const char* kExcludeDimmingFromScreenshotsKey = "excludeDimmingFromScreenshots";
    static constexpr const char* kMoreSpaceKey = "moreSpace";
    static constexpr const char* kShowInDockAlwaysKey = "showInDockAlways";
    static constexpr const char* kLastUpdateCheckKey = "lastUpdateCheck";

    // The key the app uses for a name: "demo." + name in demo mode, so a demo run
    // never reads or writes the values of a normal run.
    static QString appKey(std::string_view name, bool demo);
    // Whether the key is one the app keeps (any of its names, with or without
    // the demo prefix). A preferences file may hold others (an older or newer
    // version's, a hand edit's); they are not the app's to interpret.
    static bool isAppKey(const QString& key);

    virtual bool contains(const QString& key) const = 0;
    // Invalid when the key is not there.
    virtual QVariant value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;

    // Typed reads: absent when the key is missing or holds another type.
    std::optional<QString> text(const QString& key) const;
    std::optional<bool> boolean(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;

signals:
    void changed(const QString& key);
};

}  // namespace lumenta
