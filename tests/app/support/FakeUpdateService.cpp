#include "tests/app/support/FakeUpdateService.h"

namespace lumenta::test {

void FakeUpdateService::start(Reports reports) {
    record_->reports = std::move(reports);
    record_->started = true;
    if (record_->reports.canCheckChanged) record_->reports.canCheckChanged(record_->canCheck);
}

bool FakeUpdateService::checkInBackground() {
    ++record_->backgroundChecks;
    return !record_->declineChecks;
}

bool FakeUpdateService::checkForUpdates() {
    ++record_->userChecks;
    return !record_->declineChecks;
}

}  // namespace lumenta::test
