#pragma once

#include "LumentaApp/State/Defaults.h"

#include <QSettings>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace lumenta {

// Defaults in an INI file: by default $XDG_CONFIG_HOME/Lumenta/Lumenta.ini
// (~/.config when the variable is unset).
//
// The file is looked at without blocking before it is read: something that is
// not a regular file (a FIFO, a device, also at the end of a link) is never read
// nor replaced, and the values live in memory only; a file larger than any
// preferences are is not read, and moved aside before the first write. A file
// with lines that cannot be read is copied beside it before the first write,
// which would drop them. Each of these is reported once.
class SettingsDefaults final : public Defaults {
    Q_OBJECT
public:
    // Takes one readable sentence; by default a line on standard error.
    using Report = std::function<void(const QString& sentence)>;

    // No preferences file comes near this size.
    static constexpr qint64 kMaximumFileSize = 1024 * 1024;

    explicit SettingsDefaults(QObject* parent = nullptr);
    // Over the INI file at that path.
    explicit SettingsDefaults(const QString& path, Report report = {}, QObject* parent = nullptr);

    static QString defaultPath();
    QString path() const { return path_; }

    bool contains(const QString& key) const override;
    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

private:
    enum class Keeping { file, memoryOnly, memoryUntilMovedAside };

    // Whether the next write may go to the file, after whatever must happen first.
    bool prepareWrite();
    void keepInMemory();

    QString path_;
    Report report_;
    Keeping keeping_ = Keeping::file;
    bool damaged_ = false;
    std::unique_ptr<QSettings> settings_;
    QVariantMap memory_;
};

}  // namespace lumenta
