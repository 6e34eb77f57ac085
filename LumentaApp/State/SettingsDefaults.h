#pragma once

#include "LumentaApp/State/Defaults.h"

#include <QSet>
#include <QSettings>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include <sys/types.h>

namespace lumenta {

// Defaults in an INI file: by default $XDG_CONFIG_HOME/Lumenta/Lumenta.ini
// (~/.config when the variable is unset).
//
// The file is looked at without blocking before it is read: something that is
// not a regular file (a FIFO, a device, also at the end of a link, a loop of
// links) is never read nor replaced, and the values live in memory only; a file
// larger than any preferences are is not read, and moved aside before the first
// write. A file that the first write would not give back byte for byte (lines
// that cannot be read, text that is no UTF-8, anything the settings library
// reads but writes differently) is copied beside it first, and the write then
// keeps only the app's own keys (Defaults::isAppKey, and any key written in
// this session), so what is written always reads back; a copy of the same
// bytes kept by an earlier launch serves again. Each of these is reported once,
// as is a write that fails.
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
    // Before the first write to a file found in place: a copy, and only the
    // app's keys from then on, unless the write keeps the file as it is.
    bool prepareFirstWrite();
    // Whether writing what was read gives the file's own bytes back.
    bool rewritesUnchanged() const;
    // Writes what changed; says a failed write, once until one succeeds again.
    void sync();
    std::optional<ino_t> fileIdentity() const;
    void keepInMemory();

    QString path_;
    Report report_;
    Keeping keeping_ = Keeping::file;
    bool damaged_ = false;
    bool firstWriteDone_ = false;
    bool writeFailed_ = false;
    // Keys written in this session: the app's, whatever their names.
    QSet<QString> written_;
    std::unique_ptr<QSettings> settings_;
    QVariantMap memory_;
};

}  // namespace lumenta
