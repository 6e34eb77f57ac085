/*
 * Writes, reads and removes an XDG autostart desktop entry that starts this program at login. The
 * constructor fills in defaults: this executable, the user's autostart path and this process's
 * simulation variables. entryText builds the entry's text, escaping the program path and each
 * variable for the Exec key and refusing what cannot be written. setEnabled writes that text or
 * removes the file, and isEnabled reads it back, counting Hidden=true in the [Desktop Entry] group
 * as off.
 */
#include "LumentaApp/QtPlatform/XdgLoginItem.h"

#include "DisplayCore/Persistence/FileError.h"
#include "DisplayCore/Persistence/JSONFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace lumenta {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEntryName = "lumenta.desktop";

// Unset, empty or relative values give an empty path, which callers treat as absent.
fs::path environmentFolder(const char* name) {
    const QString value = qEnvironmentVariable(name);
    // The XDG rules ignore a relative path.
    if (value.isEmpty() || !QDir::isAbsolutePath(value)) return {};
    return fs::path(value.toStdString());
}

// The path as one quoted argument of an Exec key: inside the quotes ", `, $ and
// \ take a backslash; the value as a whole is an escaped string, which doubles
// every backslash; % starts a field code, so a literal one is doubled.
std::string quotedArgument(const std::string& text) {
    // Example: /opt/a$b%c becomes "/opt/a\\$b%%c", and a single backslash in the text becomes
    // four: two for the quoting, doubled again by the string escape.
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
        case '`':
        case '$':
            quoted += "\\\\";
            quoted += c;
            break;
        case '\\':
            quoted += "\\\\\\\\";
            break;
        case '%':
            quoted += "%%";
            break;
        default:
            quoted += c;
        }
    }
    return quoted + "\"";
}

bool hasControlCharacters(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](const char c) {
        const auto code = static_cast<unsigned char>(c);
        // Codes below 0x20 and DEL are refused; a newline, for one, would end the Exec line.
        return code < 0x20 || code == 0x7F;
    });
}

// A trailing \r is also dropped, so entries with CRLF line ends still match.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Whether the entry's [Desktop Entry] group says Hidden=true.
bool isHidden(std::string_view text) {
    bool inMainGroup = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.starts_with('[')) {
            // A group header switches groups, so only keys between [Desktop Entry] and the next
            // header count.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string_view::npos) continue;
        // The first Hidden key in the group decides. "Hidden = true" counts after trimming, while
        // "Hidden=True" does not, since the match is exact.
        if (trimmed(line.substr(0, equals)) == "Hidden") return trimmed(line.substr(equals + 1)) == "true";
    }
    return false;
}

}  // namespace

XdgLoginItem::XdgLoginItem(std::optional<fs::path> executable, std::optional<fs::path> entry,
                           std::optional<Environment> environment)
    : executable_(executable ? std::move(*executable)
                             : fs::path(QCoreApplication::applicationFilePath().toStdString())),
      entry_(entry ? std::move(*entry) : defaultEntryPath()),
      environment_(environment ? std::move(*environment) : launchEnvironment()) {}

XdgLoginItem::Environment XdgLoginItem::launchEnvironment() {
    Environment environment;
    for (const char* name : {"LUMENTA_SIM_MACHINE", "LUMENTA_SIM_STATE"}) {
        // QDir::current() resolves a relative value against this process's working folder, and
        // QFile::encodeName gives the bytes the file system uses for that name.
        const QString value = qEnvironmentVariable(name);
        if (value.isEmpty()) continue;
        // A relative path would be taken from wherever the login starts the app.
        environment.emplace_back(name, QFile::encodeName(QDir::current().absoluteFilePath(value)).toStdString());
    }
    return environment;
}

fs::path XdgLoginItem::defaultEntryPath() {
    fs::path config = environmentFolder("XDG_CONFIG_HOME");
    // Example: with XDG_CONFIG_HOME unset and a home of /home/u, the entry is
    // /home/u/.config/autostart/lumenta.desktop.
    if (config.empty()) config = fs::path(QDir::homePath().toStdString()) / ".config";
    return config / "autostart" / kEntryName;
}

std::string XdgLoginItem::entryText(const fs::path& executable, const Environment& environment) {
    const std::string path = executable.string();
    if (!executable.is_absolute()) {
        throw std::invalid_argument("The app’s location “" + path + "” cannot start at login: it is not a full path.");
    }
    if (hasControlCharacters(path)) {
        throw std::invalid_argument("The app’s location cannot start at login: it contains control characters.");
    }
    // env runs the program with the variables: name=value arguments, then the program.
    std::string command;
    if (!environment.empty()) {
        // env takes a leading argument containing = as one more variable, so such a program path
        // would never run.
        if (path.find('=') != std::string::npos) {
            throw std::invalid_argument("The app’s location “" + path +
                                        "” cannot start at login with its simulated machine: it contains “=”.");
        }
        command = "env ";
        for (const auto& [name, value] : environment) {
            if (hasControlCharacters(value)) {
                throw std::invalid_argument("The value of " + name +
                                            " cannot go into the login entry: it contains control characters.");
            }
            // Example: Exec=env "LUMENTA_SIM_STATE=/tmp/s.json" "/usr/bin/lumenta", with each
            // variable quoted on its own and followed by a space.
            command += quotedArgument(name + "=" + value) + " ";
        }
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Lumenta\n"
           "Comment=Display manager in the menu bar\n"
           "Exec=" +
           command + quotedArgument(path) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool XdgLoginItem::isEnabled() const {
    try {
        // An existing entry without Hidden=true counts as enabled, whatever else it holds.
        return !isHidden(JSONFile::readBytes(entry_));
    } catch (const FileError&) {
        // Missing or unreadable: nothing starts the app at login.
        return false;
    }
}

LoginItem::Result XdgLoginItem::setEnabled(bool enabled) {
    if (!enabled) {
        JSONFile::remove(entry_);
        return Result::done;
    }
    // Built before the folder is made, so a path entryText rejects throws with nothing created or
    // written.
    const std::string text = entryText(executable_, environment_);
    const fs::path folder = entry_.parent_path();
    std::error_code code;
    fs::create_directories(folder, code);
    if (code) {
        throw FileError("The folder “" + folder.string() + "” could not be created: " + code.message() + ".", folder,
                        code);
    }
    JSONFile::writeBytes(text, entry_);
    return Result::done;
}

}  // namespace lumenta
