// Views in tests run without animation: the end state shows at once.
#include "LumentaApp/Kit/Animation.h"

#include <gtest/gtest.h>

namespace lumenta {
namespace {

class NoAnimation final : public ::testing::Environment {
public:
    void SetUp() override { Animation::setEnabled(false); }
};

const auto* const kNoAnimation = ::testing::AddGlobalTestEnvironment(new NoAnimation);

}  // namespace
}  // namespace lumenta
