#include "LumentaApp/State/SettingsDefaults.h"

#include "DisplayCore/Support/Uuid.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumenta {

namespace {

enum class Found { missing, regular, tooLarge, notRegular, unknown };

// Looks at the file without reading it and without waiting: only a regular file
// is opened (non-blocking), and its size is taken from the open descriptor.
Found inspect(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) {
        if (errno == ENOENT) return Found::missing;
        // A loop of links leads to no file: replacing it would put a file in its place.
        return errno == ELOOP ? Found::notRegular : Found::unknown;
    }
    if (!S_ISREG(info.st_mode)) return Found::notRegular;
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? Found::missing : Found::unknown;
    const bool described = ::fstat(fd, &info) == 0;
    ::close(fd);
    if (!described) return Found::unknown;
    if (!S_ISREG(info.st_mode)) return Found::notRegular;
    return info.st_size > SettingsDefaults::kMaximumFileSize ? Found::tooLarge : Found::regular;
}

// Whether the path holds something that must not be replaced: anything but a
// regular file or nothing (a loop of links included).
bool isNotRegular(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return errno != ENOENT;
    return !S_ISREG(info.st_mode);
}

// The whole file, or nothing when it cannot be read or is larger than any preferences.
std::optional<QByteArray> readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.read(SettingsDefaults::kMaximumFileSize + 1);
    if (bytes.size() > SettingsDefaults::kMaximumFileSize || file.error() != QFile::NoError) return std::nullopt;
    return bytes;
}

// A new name beside the file, in the style of the settings backups.
QString asideName(const QString& path) {
    const QFileInfo file(path);
    return file.dir().filePath(file.completeBaseName() + QStringLiteral("-backup-") +
                               QString::fromStdString(Uuid::random().uuidString()) + QStringLiteral(".") +
                               file.suffix());
}

// A copy beside the file, made earlier, that holds exactly these bytes: a file
// that cannot be written back (or checked) keeps one copy, not one per launch.
std::optional<QString> existingCopy(const QString& path, const QByteArray& bytes) {
    const QFileInfo file(path);
    const QStringList names = file.dir().entryList(
        {file.completeBaseName() + QStringLiteral("-backup-*.") + file.suffix()}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QString candidate = file.dir().filePath(name);
        const QFileInfo info(candidate);
        if (info.isSymLink() || info.size() != bytes.size()) continue;
        if (readAll(candidate) == bytes) return candidate;
    }
    return std::nullopt;
}

// Where the check of a rewrite may write its scratch file, in order: the
// temporary folder (full or not writable at times), then the user's own.
QStringList scratchFolders() {
    QStringList folders{QDir::tempPath()};
    for (const auto location : {QStandardPaths::RuntimeLocation, QStandardPaths::GenericCacheLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty() && !folders.contains(folder)) folders.append(folder);
    }
    return folders;
}

QString notRegularSentence(const QString& path) {
    return QStringLiteral("The file “%1” could not be read: it is not a regular file. Preferences are not saved "
                          "until it is one.")
        .arg(path);
}

}  // namespace

SettingsDefaults::SettingsDefaults(QObject* parent) : SettingsDefaults(defaultPath(), {}, parent) {}

SettingsDefaults::SettingsDefaults(const QString& path, Report report, QObject* parent)
    : Defaults(parent), path_(path), report_(std::move(report)) {
    if (!report_) {
        report_ = [](const QString& sentence) {
            std::fprintf(stderr, "Lumenta: %s\n", sentence.toUtf8().constData());
            std::fflush(stderr);
        };
    }
    switch (inspect(path_)) {
        case Found::notRegular:
            // Reading a FIFO would wait for a writer for good; replacing a device would destroy it.
            keeping_ = Keeping::memoryOnly;
            report_(notRegularSentence(path_));
            return;
        case Found::tooLarge:
            keeping_ = Keeping::memoryUntilMovedAside;
            report_(QStringLiteral("The file “%1” could not be read: it is larger than %2 MB, more than any "
                                   "preferences hold.")
                        .arg(path_)
                        .arg(kMaximumFileSize / (1024 * 1024)));
            return;
        case Found::missing:
        case Found::regular:
        case Found::unknown:
            break;
    }
    settings_ = std::make_unique<QSettings>(path_, QSettings::IniFormat);
    damaged_ = settings_->status() == QSettings::FormatError;
}

QString SettingsDefaults::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Lumenta/Lumenta.ini");
}

bool SettingsDefaults::contains(const QString& key) const {
    return settings_ ? settings_->contains(key) : memory_.contains(key);
}

QVariant SettingsDefaults::value(const QString& key) const {
    return settings_ ? settings_->value(key) : memory_.value(key);
}

void SettingsDefaults::keepInMemory() {
    if (settings_) {
        // Nothing is pending since the last write, so letting the settings go writes nothing.
        for (const QString& key : settings_->allKeys()) memory_.insert(key, settings_->value(key));
        settings_.reset();
    }
    keeping_ = Keeping::memoryOnly;
}

bool SettingsDefaults::prepareWrite() {
    switch (keeping_) {
        case Keeping::memoryOnly:
            return false;
        case Keeping::memoryUntilMovedAside: {
            const QString aside = asideName(path_);
            const QByteArray from = QFile::encodeName(path_);
            // A link then an unlink: an existing file of the new name is never replaced.
            if (::link(from.constData(), QFile::encodeName(aside).constData()) != 0 || ::unlink(from.constData()) != 0) {
                report_(QStringLiteral("The file “%1” could not be moved aside: %2. Preferences are not saved.")
                            .arg(path_, QString::fromLocal8Bit(std::strerror(errno))));
                keeping_ = Keeping::memoryOnly;
                return false;
            }
            report_(QStringLiteral("The file “%1” was moved aside as “%2”; new preferences begin.")
                        .arg(path_, QFileInfo(aside).fileName()));
            settings_ = std::make_unique<QSettings>(path_, QSettings::IniFormat);
            for (auto entry = memory_.cbegin(); entry != memory_.cend(); ++entry) settings_->setValue(entry.key(), entry.value());
            memory_.clear();
            keeping_ = Keeping::file;
            firstWriteDone_ = true;
            return true;
        }
        case Keeping::file:
            break;
    }
    // Looked at again before every write: the replace would put a file in place of a device.
    if (isNotRegular(path_)) {
        report_(notRegularSentence(path_));
        keepInMemory();
        return false;
    }
    return firstWriteDone_ || prepareFirstWrite();
}

bool SettingsDefaults::prepareFirstWrite() {
    firstWriteDone_ = true;
    if (!QFileInfo::exists(path_) || (!damaged_ && rewritesUnchanged())) return true;
    // The write would drop or change some of the file: it is kept in a copy
    // first, unless an earlier launch kept these very bytes already.
    const std::optional<QByteArray> original = readAll(path_);
    const std::optional<QString> earlier = original ? existingCopy(path_, *original) : std::nullopt;
    const QString copy = earlier.value_or(asideName(path_));
    if (!earlier && !QFile::copy(path_, copy)) {
        report_(QStringLiteral("The file “%1” has content that saving would change or drop, and no copy of it "
                               "could be kept. Preferences are not saved.")
                    .arg(path_));
        keepInMemory();
        return false;
    }
    const QString sentence =
        damaged_ ? QStringLiteral("The file “%1” had lines that could not be read; a copy was kept as “%2”.")
                 : QStringLiteral("The file “%1” had content that saving would change or drop; a copy was kept as “%2”.");
    report_(sentence.arg(path_, QFileInfo(copy).fileName()));
    damaged_ = false;
    // What the library made of bytes it could not read (escaped keys, often
    // more than the file held) is not written back: only the app's own keys are,
    // so the file stays one the app can read.
    // Cleared and set again rather than removed key by key: removing the empty
    // key such bytes can make would remove every key.
    QVariantMap kept;
    for (const QString& key : settings_->allKeys()) {
        if (Defaults::isAppKey(key) || written_.contains(key)) kept.insert(key, settings_->value(key));
    }
    settings_->clear();
    for (auto entry = kept.cbegin(); entry != kept.cend(); ++entry) settings_->setValue(entry.key(), entry.value());
    return true;
}

bool SettingsDefaults::rewritesUnchanged() const {
    const std::optional<QByteArray> original = readAll(path_);
    if (!original) return false;
    // The same keys and values written by the same library, beside nothing of
    // the user's, in the first scratch folder that takes them. Where none does,
    // the file counts as changed: a copy is kept.
    for (const QString& folder : scratchFolders()) {
        const QTemporaryDir scratch(folder + QStringLiteral("/Lumenta-check-XXXXXX"));
        if (!scratch.isValid()) continue;
        const QString rewrittenPath = scratch.filePath(QStringLiteral("rewritten.ini"));
        {
            QSettings rewritten(rewrittenPath, QSettings::IniFormat);
            for (const QString& key : settings_->allKeys()) rewritten.setValue(key, settings_->value(key));
            rewritten.sync();
            if (rewritten.status() != QSettings::NoError) continue;
        }
        if (const std::optional<QByteArray> rewritten = readAll(rewrittenPath)) return *rewritten == *original;
    }
    return false;
}

std::optional<ino_t> SettingsDefaults::fileIdentity() const {
    struct stat info {};
    if (::stat(QFile::encodeName(path_).constData(), &info) != 0) return std::nullopt;
    return info.st_ino;
}

void SettingsDefaults::sync() {
    // The library replaces the file on every write of a change: a file still
    // the same afterwards was not written. (Its status cannot say so for a file
    // it found damaged: that status stays a format error.)
    const std::optional<ino_t> before = fileIdentity();
    settings_->sync();
    const std::optional<ino_t> after = fileIdentity();
    const bool failed = settings_->status() == QSettings::AccessError || !after || after == before;
    // A failed write is said once, until one succeeds again.
    if (failed && !writeFailed_) {
        report_(QStringLiteral("The file “%1” could not be written. Preferences changed now last until Lumenta quits.")
                    .arg(path_));
    }
    writeFailed_ = failed;
}

void SettingsDefaults::setValue(const QString& key, const QVariant& value) {
    written_.insert(key);
    if (prepareWrite()) {
        settings_->setValue(key, value);
        sync();
    } else {
        memory_.insert(key, value);
    }
    emit changed(key);
}

void SettingsDefaults::remove(const QString& key) {
    written_.insert(key);
    if (prepareWrite()) {
        settings_->remove(key);
        sync();
    } else {
        memory_.remove(key);
    }
    emit changed(key);
}

}  // namespace lumenta
