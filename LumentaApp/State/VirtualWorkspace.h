#pragma once

#include "DisplayCore/Model/VirtualDisplayDefinition.h"
#include "DisplayCore/Persistence/VirtualDisplayCatalog.h"
#include "DisplayCore/Persistence/VirtualDisplayStore.h"
#include "DisplayMac/VirtualDisplays/VirtualDisplayController.h"

#include <QObject>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace lumenta {

// The user's virtual displays: the saved catalog (virtual-displays.json in the
// data folder), which definitions are connected, and the controller that
// creates and removes them. Failures end up in `error`, never thrown. In demo
// mode nothing is created: only `connected` changes. Main thread only.
class VirtualWorkspace final : public QObject {
    Q_OBJECT
public:
    using IDSet = std::set<Uuid, UuidOrder>;

    // Loads the catalog from the folder and, outside demo mode, connects the
    // definitions marked for launch through the controller.
    VirtualWorkspace(bool simulated, const std::filesystem::path& directory,
                     std::unique_ptr<VirtualDisplayController> controller, QObject* parent = nullptr);

    const VirtualDisplayCatalog& catalog() const { return catalog_; }
    const IDSet& connected() const { return connected_; }
    const std::optional<std::string>& error() const { return error_; }
    bool simulated() const { return simulated_; }
    bool loadFailed() const { return loadFailed_; }
    VirtualDisplayController& controller() { return *controller_; }
    const VirtualDisplayStore& store() const { return store_; }

    // The page dismisses the error; the store empties `connected` at quit.
    void setError(std::optional<std::string> error);
    void setConnected(IDSet connected);

    // Writes and publishes the catalog; refused after a failed load.
    void save(const VirtualDisplayCatalog& catalog);
    void add(const VirtualDisplayDefinition& definition);
    // Silently refused while the definition is connected.
    void remove(const VirtualDisplayDefinition& definition);
    void toggle(const VirtualDisplayDefinition& definition);
    void setConnectAtLaunch(bool value, const VirtualDisplayDefinition& definition);

    static constexpr const char* kUnreadableMessage =
        "Virtual display settings could not be read. The original file has been preserved.";

signals:
    void catalogChanged();
    void connectedChanged();
    void errorChanged();

private:
    void setCatalog(VirtualDisplayCatalog catalog);

    VirtualDisplayCatalog catalog_;
    IDSet connected_;
    std::optional<std::string> error_;
    std::unique_ptr<VirtualDisplayController> controller_;
    VirtualDisplayStore store_;
    bool simulated_ = false;
    bool loadFailed_ = false;
};

}  // namespace lumenta
