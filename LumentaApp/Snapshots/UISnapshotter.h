#pragma once

#include "LumentaApp/Snapshots/SnapshotHost.h"
#include "LumentaApp/State/SidebarItem.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace lumenta {

class AppStore;

// The snapshot run: when LUMENTA_SNAPSHOTS names a folder, the app drives its
// main window and menu-bar panel through a fixed series of scenes, writes each
// as a PNG there and writes self-check lines to standard error. The helpers
// below are what every scene uses; they hold no state and never fail loudly.
class UISnapshotter {
public:
    using LineSink = std::function<void(const std::string& line)>;

    // Starts the run when LUMENTA_SNAPSHOTS is set (an empty value is the working
    // folder) and returns at once; the run goes on on the store's main queue and
    // quits the app at its end when LUMENTA_SNAPSHOTS_QUIT is set, even empty.
    static void runIfRequested(AppStore& store, SnapshotHost host);

    // The first window that has the identifier "main", is titled "Lumenta" or is
    // wider than 800 points, tested in that order for each window in turn.
    static QWidget* mainWindow(const std::vector<QWidget*>& windows);
    // The first visible window whose class name contains "StatusPanel".
    static QWidget* statusPanel(const std::vector<QWidget*>& windows);
    // A window's identifier: its "identifier" property when set, else its object name.
    static QString identifier(const QWidget& window);

    // The file stem of a main-window scene: "page-" + the page's title, or
    // "display-" + the display's system name (its id when it is gone), with
    // spaces, "/" and NUL turned into "_".
    static std::string name(const SidebarItem& item, const AppStore& store);
    // The panel file of one display's detail: "menu-detail-" + its id + ".png",
    // with "/" and NUL turned into "_" so that it stays inside the folder.
    static std::string detailFileName(const std::string& displayID);

    // Writes a PNG of the window's client area to the file, replacing what is
    // there; write errors are ignored. Without a window (or one with nothing to
    // draw) it writes "no window for " + the file name to the sink instead.
    static void capture(QWidget* window, const std::filesystem::path& file, const LineSink& writeLine);

    // Writes the text in one write to standard error.
    static void writeStandardError(const std::string& line);
};

}  // namespace lumenta
