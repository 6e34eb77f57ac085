/*
 * Holds the animation switch in one atomic flag, so every thread reads the latest setting.
 */
#include "LumentaApp/Kit/Animation.h"

#include <atomic>

namespace lumenta {
namespace {
std::atomic<bool> animationsOn{true};
}

bool Animation::enabled() { return animationsOn.load(); }

void Animation::setEnabled(bool enabled) { animationsOn.store(enabled); }

}  // namespace lumenta
