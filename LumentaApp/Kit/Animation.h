#pragma once

namespace lumenta {

// The one switch for every animation of the views: on in the app, off in tests,
// so a test sees the end state at once and no timer runs behind its back.
class Animation {
public:
    static bool enabled();
    static void setEnabled(bool enabled);
};

}  // namespace lumenta
