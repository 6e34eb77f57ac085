#pragma once

#include "LumentaApp/QtPlatform/ActivationPolicy.h"
#include "LumentaApp/Snapshots/SnapshotHost.h"
#include "LumentaApp/State/AppStore.h"

#include <QCloseEvent>
#include <QWidget>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace lumenta::test {

// Stands in for the menu-bar panel: the lookup goes by the class name.
class FakeStatusPanel final : public QWidget {
    Q_OBJECT
public:
    FakeStatusPanel() { resize(320, 420); }
};

// Stands in for the main window; closing it makes the app menu-bar only, as the
// shell's window observation does.
class FakeMainWindow final : public QWidget {
    Q_OBJECT
public:
    explicit FakeMainWindow(ActivationPolicy& policy) : policy_(policy) {
        setObjectName("main");
        setWindowTitle("Lumenta");
        resize(1040, 760);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        policy_.setPolicy(ActivationPolicy::Policy::accessory);
        QWidget::closeEvent(event);
    }

private:
    ActivationPolicy& policy_;
};

// The shell around a store, made of real top-level widgets, recording what the
// run asks of it.
class SnapshotRig {
public:
    explicit SnapshotRig(AppStore& store) : store_(store), main(policy) { main.show(); }

    SnapshotHost host(bool withStatusItem = true) {
        SnapshotHost host;
        if (withStatusItem) {
            host.statusItem = SnapshotHost::StatusItemControls{
                .open =
                    [this] {
                        calls.push_back("open " + store_.menuDetailID().value_or("-"));
                        panel.show();
                    },
                .close =
                    [this] {
                        calls.push_back("close");
                        panel.hide();
                        store_.setMenuDetailID(std::nullopt);
                    },
            };
        }
        host.openMain = [this] {
            policy.setPolicy(ActivationPolicy::Policy::regular);
            main.show();
        };
        host.activationPolicy = [this] { return policy.policy(); };
        host.windows = [this] { return std::vector<QWidget*>{&panel, &main}; };
        host.slide = [this](const std::function<void()>& change) {
            change();
            calls.push_back("slide " + store_.menuDetailID().value_or("-"));
        };
        host.quit = [this] { ++quits; };
        host.writeLine = [this](const std::string& line) { lines.push_back(line); };
        return host;
    }

    // The names of the files in the folder.
    static std::set<std::string> filesIn(const std::filesystem::path& folder) {
        std::set<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    ActivationPolicy policy;
    FakeStatusPanel panel;
    std::vector<std::string> lines;
    std::vector<std::string> calls;
    int quits = 0;

private:
    AppStore& store_;

public:
    FakeMainWindow main;
};

}  // namespace lumenta::test
