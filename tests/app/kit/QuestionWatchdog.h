#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace lumenta::test {

// Ends the test program, naming the question, when a question asked on the
// GUI thread does not come back: one that spins there (as Qt's own text
// questions did at the end of a text) would otherwise hold the whole suite
// until CTest's timeout without saying which. The limit is far beyond any
// answer, even under sanitizers; it is a guard, not a measure.
class QuestionWatchdog {
public:
    explicit QuestionWatchdog(std::chrono::seconds limit = std::chrono::seconds(30))
        : limit_(limit), thread_([this] { watch(); }) {}
    ~QuestionWatchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    QuestionWatchdog(const QuestionWatchdog&) = delete;
    QuestionWatchdog& operator=(const QuestionWatchdog&) = delete;

    // Names the question about to be asked, and gives it the whole limit.
    void asking(std::string question) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            question_ = std::move(question);
            since_ = std::chrono::steady_clock::now();
        }
        wake_.notify_all();
    }

private:
    void watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stopped_) {
            const auto deadline = since_ + limit_;
            if (wake_.wait_until(lock, deadline, [&] { return stopped_ || since_ + limit_ != deadline; })) continue;
            std::fprintf(stderr, "No answer within %lld s to: %s\n", static_cast<long long>(limit_.count()),
                         question_.c_str());
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
        }
    }

    const std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string question_ = "(none yet)";
    std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
    bool stopped_ = false;
    std::thread thread_;
};

}  // namespace lumenta::test
