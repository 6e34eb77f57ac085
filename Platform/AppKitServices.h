#pragma once

#include "Platform/AppTerminationNotice.h"
#include "Platform/MainThreadScheduler.h"
#include "Platform/OverlayWindows.h"
#include "Platform/ScreenList.h"

#include <memory>

namespace lumenta {

// What the app's windowing side provides rather than the system: screens, overlay
// windows, the termination notice and the main thread's queue. The app fills it
// with its own implementations, tests with recorders. A field left empty means the
// service is not there (a program without windows): no screens, no overlays, no
// termination notice, no deferred work.
struct AppKitServices {
    std::shared_ptr<ScreenList> screens;
    std::shared_ptr<OverlayWindows> overlayWindows;
    std::shared_ptr<AppTerminationNotice> termination;
    std::shared_ptr<MainThreadScheduler> mainThread;
};

}  // namespace lumenta
