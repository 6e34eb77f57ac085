#pragma once

#include "Platform/MainThreadScheduler.h"
#include "Platform/WindowServer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lumenta {

// Turns the window server's display-reconfiguration callbacks into one call of a
// handler on the main thread, a quarter of a second after the first callback of a
// burst. Callbacks that only announce a change (the begin flag) are ignored.
class ReconfigurationObserver {
public:
    static constexpr std::chrono::milliseconds kDelay{250};

    // Registers with the window server. Without a scheduler there is no main thread
    // to hand over to, and nothing is registered.
    ReconfigurationObserver(std::shared_ptr<WindowServer> windowServer, std::shared_ptr<MainThreadScheduler> scheduler,
                            std::function<void()> handler);
    // Unregisters, waiting for a callback already running; no handler call follows.
    ~ReconfigurationObserver();
    ReconfigurationObserver(const ReconfigurationObserver&) = delete;
    ReconfigurationObserver& operator=(const ReconfigurationObserver&) = delete;

    // What the registered callback runs; any thread.
    void displayReconfigured(DisplayID display, uint32_t flags);
    bool isRegistered() const { return registration_.has_value(); }

private:
    struct State;
    static void received(const std::shared_ptr<State>& state, uint32_t flags);

    std::shared_ptr<WindowServer> windowServer_;
    std::shared_ptr<State> state_;
    std::optional<ReconfigurationRegistration> registration_;
};

}  // namespace lumenta
