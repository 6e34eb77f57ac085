/*
 * Keeps defaults in a map; every set or remove emits changed, even for an absent key.
 */
#include "LumentaApp/State/MemoryDefaults.h"

namespace lumenta {

void MemoryDefaults::setValue(const QString& key, const QVariant& value) {
    values_.insert(key, value);
    emit changed(key);
}

void MemoryDefaults::remove(const QString& key) {
    values_.remove(key);
    emit changed(key);
}

}  // namespace lumenta
