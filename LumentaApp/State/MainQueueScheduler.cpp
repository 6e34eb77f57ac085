/*
 * Forwards delayed tasks to the main queue, tied to this scheduler's lifetime.
 */
#include "LumentaApp/State/MainQueueScheduler.h"

namespace lumenta {

void MainQueueScheduler::runAfter(std::chrono::milliseconds delay, std::function<void()> task) {
    // Zero or negative delays are posted rather than timed.
    if (delay.count() <= 0) {
        queue_.post(this, std::move(task));
        return;
    }
    queue_.after(static_cast<double>(delay.count()) / 1000.0, this, std::move(task));
}

}  // namespace lumenta
