#pragma once

namespace lumenta::test {

// Counts the calls of QObject::findChild and QObject::findChildren made by
// the app's code while it lives (a search of the widget tree, which a view
// must not run on a hot path). Counted by standing in for the helpers those
// templates call, in this test binary only.
class FindChildCounter {
public:
    FindChildCounter();
    int calls() const;

private:
    long start_;
};

}  // namespace lumenta::test
