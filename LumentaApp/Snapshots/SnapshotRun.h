#pragma once

#include "LumentaApp/Snapshots/SnapshotHost.h"
#include "LumentaApp/State/SidebarItem.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace lumenta {

class AppStore;
struct Display;

// One snapshot run: the fixed series of scenes, each step resumed on the store's
// main queue after its wait, so the main thread keeps drawing in between. The
// run keeps itself alive through its queued steps and ends with the store.
class SnapshotRun final : public std::enable_shared_from_this<SnapshotRun> {
public:
    static constexpr double kStartWait = 1.5;
    static constexpr double kSceneWait = 0.8;
    static constexpr double kPanelCloseWait = 0.2;
    static constexpr double kSlideWait = 0.7;
    static constexpr double kClosedWait = 1.0;
    static constexpr double kReopenedWait = 1.5;
    static constexpr int kMainWidth = 1120;
    static constexpr int kMainHeight = 1300;
    static constexpr double kDemoBrightness = 0.6;

    SnapshotRun(AppStore& store, SnapshotHost host, std::filesystem::path folder);

    // Queues the first step; the rest follows on the queue.
    void start();

private:
    using Next = std::function<void()>;

    void wait(double seconds, Next next);
    void line(const std::string& text) const;
    std::vector<QWidget*> windows() const;
    QWidget* mainWindow() const;
    QWidget* statusPanel() const;
    void capture(QWidget* window, const std::string& fileName) const;
    void openPanel() const;
    void closePanel() const;

    void mainScenes();
    void captureItem(std::vector<SidebarItem> items, size_t index, Next next);
    void panelScenes(Next next);
    // Open the panel, wait, capture it, close it, wait.
    void panel(const std::string& fileName, Next next);
    void turnOffScenes(const Display& target, Next next);
    void navigationStep(std::vector<std::string> ids, size_t index, Next next);
    void detailStep(std::vector<std::string> ids, size_t index, Next next);
    void dimming(Next next);
    void arrangement(Next next);
    void windowChecks();
    std::string policyText() const;

    AppStore& store_;
    SnapshotHost host_;
    std::filesystem::path folder_;
};

}  // namespace lumenta
