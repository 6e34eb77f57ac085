#pragma once

#include <QWidget>

#include <cstdint>

class QLabel;

namespace lumenta::bench {

// The floor a countdown's second is measured against: a shown window of the
// main window's size holding one plain label, "Reverting in 20 s.", whose
// number changes once a second.
class CountdownFloor {
public:
    CountdownFloor();
    CountdownFloor(const CountdownFloor&) = delete;
    CountdownFloor& operator=(const CountdownFloor&) = delete;

    // The label shows the next second, cycling before it would reach zero.
    void nextSecond();

private:
    QWidget window_;
    QLabel* label_ = nullptr;
    int64_t second_ = 0;
};

// Runs the event loop for `ms` milliseconds: the rest of a second as the app
// lives it, with whatever the second set running.
void runEventLoopFor(int ms);

}  // namespace lumenta::bench
