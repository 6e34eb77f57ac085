#include "tests/app/support/FakeLoginItem.h"

#include <stdexcept>

namespace lumenta::test {

LoginItem::Result FakeLoginItem::setEnabled(bool enable) {
    requests.push_back(enable);
    switch (answer) {
    case Answer::fail:
        throw std::runtime_error(failureText);
    case Answer::requireApproval:
        if (enable) {
            enabled = false;
            return Result::requiresApproval;
        }
        break;
    case Answer::register_:
        break;
    }
    enabled = enable;
    return Result::done;
}

}  // namespace lumenta::test
