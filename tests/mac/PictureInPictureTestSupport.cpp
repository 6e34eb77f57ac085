/*
 * Supplies test doubles for picture-in-picture code. ManualTaskQueue stores posted tasks under a
 * mutex and runs them only when the test calls runNext or runAll. The recording window counts
 * shows, flushes and closes, keeps every enqueued buffer and reports each event to an optional
 * journal. The factory numbers each window it makes, keeps every one and forwards the same
 * journal. StartOutcome turns a stored exception back into text.
 */
#include "tests/mac/PictureInPictureTestSupport.h"

#include <gtest/gtest.h>

namespace lumenta::test {

CaptureQueue ManualTaskQueue::poster() {
    // The lambda holds only `this`, so a task posted after the queue is destroyed would touch
    // freed memory.
    return [this](std::function<void()> task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    };
}

bool ManualTaskQueue::runNext() {
    std::function<void()> task;
    {
        std::lock_guard lock(mutex_);
        if (tasks_.empty()) return false;
        // The task is moved out under the lock and run after the lock is released, so a task may
        // post to this same queue without deadlocking on the non-recursive mutex.
        task = std::move(tasks_.front());
        tasks_.pop_front();
    }
    task();
    return true;
}

void ManualTaskQueue::runAll() {
    // A queue that keeps refilling itself is a fault of the code under test.
    for (int run = 0; run < 100000; ++run) {
        // Each pass runs one task, so tasks posted by earlier tasks are also run, up to 100000 in
        // all.
        if (!runNext()) return;
    }
    ADD_FAILURE() << "the task queue never empties";
}

size_t ManualTaskQueue::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

RecordingPictureInPictureWindow::RecordingPictureInPictureWindow(
    PictureInPictureWindowOptions options, int number, std::function<void(const std::string&, int)> journal)
    : options(std::move(options)), number(number), journal_(std::move(journal)) {}

void RecordingPictureInPictureWindow::makeKeyAndOrderFront() {
    ++timesShown;
    if (journal_) journal_("makeKeyAndOrderFront", number);
}

void RecordingPictureInPictureWindow::close() {
    if (journal_) journal_("close", number);
    // The delegate hears of every close, as a window's delegate does.
    if (auto handler = closeHandler_) handler();
    closed = true;
}

void RecordingPictureInPictureWindow::flushRenderer() {
    ++flushes;
    // A flush drops the status to unknown; the next enqueue sets it to rendering, and failRenderer
    // sets it to failed.
    rendererStatus_ = VideoRendererStatus::unknown;
}

void RecordingPictureInPictureWindow::enqueue(const SampleBuffer& buffer) {
    frames.push_back(buffer);
    rendererStatus_ = VideoRendererStatus::rendering;
}

std::shared_ptr<PictureInPictureWindow> RecordingPictureInPictureWindows::makeWindow(
    const PictureInPictureWindowOptions& options) {
    // The number is the count of windows so far plus one, so the first window is 1, the second 2,
    // and so on.
    const int number = static_cast<int>(windows.size()) + 1;
    auto window = std::make_shared<RecordingPictureInPictureWindow>(options, number, journal_);
    windows.push_back(window);
    if (journal_) journal_("make", number);
    return window;
}

std::string StartOutcome::text() const {
    if (!error) return {};
    try {
        // Rethrowing is the only way to reach the message; an error that is not a std::exception
        // gets a fixed placeholder.
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "(not a std::exception)";
    }
}

}  // namespace lumenta::test
