#pragma once

#include "LumentaApp/State/Defaults.h"

#include <QSettings>

#include <memory>

namespace lumenta {

// Defaults in an INI file: by default $XDG_CONFIG_HOME/Lumenta/Lumenta.ini
// (~/.config when the variable is unset).
class SettingsDefaults final : public Defaults {
    Q_OBJECT
public:
    explicit SettingsDefaults(QObject* parent = nullptr);
    // Over the INI file at that path.
    explicit SettingsDefaults(const QString& path, QObject* parent = nullptr);

    static QString defaultPath();
    QString path() const { return settings_->fileName(); }

    bool contains(const QString& key) const override { return settings_->contains(key); }
    QVariant value(const QString& key) const override { return settings_->value(key); }
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace lumenta
