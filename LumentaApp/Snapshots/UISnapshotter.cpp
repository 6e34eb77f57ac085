#include "LumentaApp/Snapshots/UISnapshotter.h"

#include "LumentaApp/Snapshots/SnapshotRun.h"
#include "LumentaApp/State/AppStore.h"

#include <QBuffer>
#include <QByteArray>
#include <QPixmap>
#include <QVariant>
#include <QWidget>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace lumenta {

namespace {

constexpr int kMainMinimumWidth = 800;

// Each listed character becomes "_"; everything else stays as it is.
std::string replacing(std::string text, std::string_view characters) {
    for (char& c : text) {
        if (characters.find(c) != std::string_view::npos) c = '_';
    }
    return text;
}

constexpr std::string_view kStemReplaced{" /\0", 3};
constexpr std::string_view kFileNameReplaced{"/\0", 2};

}  // namespace

void UISnapshotter::runIfRequested(AppStore& store, SnapshotHost host) {
    const char* value = std::getenv("LUMENTA_SNAPSHOTS");
    if (value == nullptr) return;
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(std::filesystem::path(value), error);
    if (error) folder = std::filesystem::path(value);
    // A folder that cannot be made is left to fail each write quietly.
    std::filesystem::create_directories(folder, error);
    std::make_shared<SnapshotRun>(store, std::move(host), std::move(folder))->start();
}

QString UISnapshotter::identifier(const QWidget& window) {
    const QVariant property = window.property("identifier");
    if (property.isValid()) return property.toString();
    return window.objectName();
}

QWidget* UISnapshotter::mainWindow(const std::vector<QWidget*>& windows) {
    for (QWidget* window : windows) {
        if (window == nullptr) continue;
        if (identifier(*window) == QStringLiteral("main") || window->windowTitle() == QStringLiteral("Lumenta") ||
            window->width() > kMainMinimumWidth) {
            return window;
        }
    }
    return nullptr;
}

QWidget* UISnapshotter::statusPanel(const std::vector<QWidget*>& windows) {
    for (QWidget* window : windows) {
        if (window != nullptr && window->isVisible() &&
            std::string_view(window->metaObject()->className()).find("StatusPanel") != std::string_view::npos) {
            return window;
        }
    }
    return nullptr;
}

std::string UISnapshotter::name(const SidebarItem& item, const AppStore& store) {
    if (item.isPage()) return "page-" + replacing(std::string(rawValue(item.pageValue())), " ");
    std::string text = item.displayID();
    for (const Display& display : store.displays()) {
        if (display.id == item.displayID()) {
            text = display.name;
            break;
        }
    }
    return "display-" + replacing(std::move(text), kStemReplaced);
}

std::string UISnapshotter::detailFileName(const std::string& displayID) {
    return "menu-detail-" + replacing(displayID, kFileNameReplaced) + ".png";
}

void UISnapshotter::capture(QWidget* window, const std::filesystem::path& file, const LineSink& writeLine) {
    const auto nothingToDraw = [&] {
        const std::string line = "no window for " + file.filename().string() + "\n";
        if (writeLine) {
            writeLine(line);
        } else {
            writeStandardError(line);
        }
    };
    if (window == nullptr) {
        nothingToDraw();
        return;
    }
    const QPixmap picture = window->grab();
    if (picture.isNull()) {
        nothingToDraw();
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG") || bytes.isEmpty()) return;
    // A plain write over whatever is there; a failure leaves no message.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out.write(bytes.constData(), bytes.size());
}

void UISnapshotter::writeStandardError(const std::string& line) {
    const char* data = line.data();
    size_t left = line.size();
    // One write; a short or interrupted write goes on with the rest.
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
}

}  // namespace lumenta
