/*
 * Reads and writes the "always" choice through the installed AppWindows context. Without defaults
 * nothing is stored and always() is false; without a policy only the value is stored.
 */
#include "LumentaApp/Shell/DockPresence.h"

#include "LumentaApp/QtPlatform/ActivationPolicy.h"
#include "LumentaApp/Shell/AppWindows.h"
#include "LumentaApp/State/Defaults.h"

namespace lumenta {

void DockPresence::setAlways(bool always) {
    const AppWindows::Context& context = AppWindows::context();
    if (context.defaults) context.defaults->setValue(QString::fromLatin1(kShowInDockAlwaysKey), always);
    if (!context.policy) return;
    // A visible main window keeps the policy regular even when `always` is false.
    const bool regular = always || AppWindows::isMainWindowVisible();
    context.policy->setPolicy(regular ? ActivationPolicy::Policy::regular : ActivationPolicy::Policy::accessory);
}

bool DockPresence::always() {
    const AppWindows::Context& context = AppWindows::context();
    return context.defaults && context.defaults->boolean(QString::fromLatin1(kShowInDockAlwaysKey)).value_or(false);
}

}  // namespace lumenta
