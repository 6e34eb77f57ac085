/*
 * Keeps the virtual-display catalog, the set of connected ids and the last error, each behind a
 * setter that emits its signal only on a real change. The constructor loads the catalog from a
 * file in the given folder and, unless simulated, has the controller connect at launch from it.
 * Edits change a copy of the catalog and go through save, which writes the store before the
 * catalog changes, so a failed write leaves the catalog as it was. In a simulated workspace,
 * toggling only changes the connected set.
 */
#include "LumentaApp/State/VirtualWorkspace.h"

#include "DisplayCore/Support/DataFolder.h"
#include "DisplayCore/Support/ErrorText.h"

#include <algorithm>
#include <vector>

namespace lumenta {

VirtualWorkspace::VirtualWorkspace(bool simulated, const std::filesystem::path& directory,
                                   std::unique_ptr<VirtualDisplayController> controller, QObject* parent)
    : QObject(parent),
      controller_(std::move(controller)),
      store_{.url = virtualDisplaysFile(directory)},
      simulated_(simulated) {
    try {
        setCatalog(store_.load());
    } catch (const std::exception& failure) {
        // Once loading failed, every later save is refused, so the unread file is never
        // overwritten.
        loadFailed_ = true;
        setError(userMessage(failure));
        return;
    }
    // A simulated workspace connects nothing at launch and leaves the connected set empty.
    if (simulated_) return;

    std::map<Uuid, std::string, UuidOrder> failures;
    try {
        failures = controller_->connectAtLaunch(catalog_);
    } catch (const std::exception& failure) {
        // A catalog the controller refuses connects nothing.
        setError(userMessage(failure));
    }
    // Failures become one error: their messages sorted, one per line, so two failing displays give
    // two lines.
    if (!failures.empty()) {
        std::vector<std::string> messages;
        for (const auto& [id, message] : failures) messages.push_back(message);
        std::sort(messages.begin(), messages.end());
        std::string joined;
        for (const std::string& message : messages) {
            if (!joined.empty()) joined += '\n';
            joined += message;
        }
        setError(joined);
    }
    // Connected ids are taken from the controller, even after it refused the catalog.
    IDSet connected;
    for (const auto& [id, displayID] : controller_->connectedDisplayIDs()) connected.insert(id);
    setConnected(std::move(connected));
}

void VirtualWorkspace::setCatalog(VirtualDisplayCatalog catalog) {
    if (catalog_ == catalog) return;
    catalog_ = std::move(catalog);
    emit catalogChanged();
}

void VirtualWorkspace::setConnected(IDSet connected) {
    if (connected_ == connected) return;
    connected_ = std::move(connected);
    emit connectedChanged();
}

void VirtualWorkspace::setError(std::optional<std::string> error) {
    if (error_ == error) return;
    error_ = std::move(error);
    emit errorChanged();
}

void VirtualWorkspace::save(const VirtualDisplayCatalog& catalog) {
    if (loadFailed_) {
        setError(std::string(kUnreadableMessage));
        return;
    }
    try {
        store_.save(catalog);
    } catch (const std::exception& failure) {
        setError(userMessage(failure));
        return;
    }
    setCatalog(catalog);
}

void VirtualWorkspace::add(const VirtualDisplayDefinition& definition) {
    VirtualDisplayCatalog changed = catalog_;
    changed.definitions.push_back(definition);
    save(changed);
}

void VirtualWorkspace::remove(const VirtualDisplayDefinition& definition) {
    // A connected display stays in the catalog; removing it is ignored without an error.
    if (connected_.contains(definition.id)) return;
    VirtualDisplayCatalog changed = catalog_;
    std::erase_if(changed.definitions, [&](const VirtualDisplayDefinition& d) { return d.id == definition.id; });
    save(changed);
}

void VirtualWorkspace::toggle(const VirtualDisplayDefinition& definition) {
    IDSet connected = connected_;
    if (connected.contains(definition.id)) {
        if (!simulated_) controller_->disconnect(definition.id);
        connected.erase(definition.id);
    } else {
        if (!simulated_) {
            // A failed connection sets the error and leaves the connected set unchanged.
            try {
                (void)controller_->connect(definition);
            } catch (const std::exception& failure) {
                setError(userMessage(failure));
                return;
            }
        }
        connected.insert(definition.id);
    }
    setConnected(std::move(connected));
}

void VirtualWorkspace::setConnectAtLaunch(bool value, const VirtualDisplayDefinition& definition) {
    VirtualDisplayCatalog changed = catalog_;
    // Only the first definition with that id is changed and saved; an unknown id saves nothing.
    for (VirtualDisplayDefinition& d : changed.definitions) {
        if (d.id == definition.id) {
            d.connectAtLaunch = value;
            save(changed);
            return;
        }
    }
}

}  // namespace lumenta
