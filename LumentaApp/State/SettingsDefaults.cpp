#include "LumentaApp/State/SettingsDefaults.h"

#include <QStandardPaths>

namespace lumenta {

SettingsDefaults::SettingsDefaults(QObject* parent) : SettingsDefaults(defaultPath(), parent) {}

SettingsDefaults::SettingsDefaults(const QString& path, QObject* parent)
    : Defaults(parent), settings_(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

QString SettingsDefaults::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Lumenta/Lumenta.ini");
}

void SettingsDefaults::setValue(const QString& key, const QVariant& value) {
    settings_->setValue(key, value);
    settings_->sync();
    emit changed(key);
}

void SettingsDefaults::remove(const QString& key) {
    settings_->remove(key);
    settings_->sync();
    emit changed(key);
}

}  // namespace lumenta
