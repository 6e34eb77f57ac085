// The library (presets, groups, names), the settings file and the devices beyond
// the engine (monitor controls, picture in picture, the login item).
#include "LumentaApp/State/AppStore.h"

namespace lumenta {

bool AppStore::persist(const Preferences&) { return false; }
bool AppStore::savePreset(const std::string&) { return false; }
void AppStore::renamePreset(const Uuid&, const std::string&) {}
void AppStore::updatePresetFromCurrent(const Uuid&) {}
void AppStore::applyPreset(const DisplayPreset&) {}
bool AppStore::saveGroup(const std::string&, const std::vector<std::string>&) { return false; }
void AppStore::rename(const Display&, const std::string&) {}
void AppStore::importSettings() {}
void AppStore::exportSettings() {}
void AppStore::exportDiagnostics() {}
void AppStore::probeHardware(const Display&) {}
void AppStore::writeHardware(HardwareControl, double, const Display&) {}
void AppStore::startPIP(const Display&) {}
void AppStore::setLogin(bool) {}

}  // namespace lumenta
