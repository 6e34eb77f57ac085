#pragma once

#include <cstdint>
#include <functional>

namespace lumenta {

// The app's "about to terminate" notification. Handlers run on the main thread,
// once, before the app quits. Main thread only.
class AppTerminationNotice {
public:
    using Token = uint64_t;

    virtual ~AppTerminationNotice() = default;

    virtual Token addWillTerminateObserver(std::function<void()> handler) = 0;
    // An unknown token is ignored.
    virtual void removeObserver(Token token) = 0;
};

}  // namespace lumenta
