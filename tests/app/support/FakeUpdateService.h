#pragma once

#include "LumentaApp/State/UpdateService.h"

#include <memory>

namespace lumenta::test {

// An update service the test drives: it records the checks asked for, accepts
// or declines them as told, and sends the reports the test chooses.
class FakeUpdateService final : public UpdateService {
public:
    // What the test sees, kept after the updater took the service over.
    struct Record {
        QString feedAddress;
        int backgroundChecks = 0;
        int userChecks = 0;
        bool declineChecks = false;
        std::optional<Date> lastCheckDate;
        bool canCheck = true;
        Reports reports;
        bool started = false;
    };

    explicit FakeUpdateService(std::shared_ptr<Record> record) : record_(std::move(record)) {}

    void start(Reports reports) override;
    std::optional<Date> lastCheckDate() const override { return record_->lastCheckDate; }
    bool canCheckForUpdates() const override { return record_->canCheck; }
    bool checkInBackground() override;
    bool checkForUpdates() override;

private:
    std::shared_ptr<Record> record_;
};

}  // namespace lumenta::test
