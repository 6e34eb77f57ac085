#pragma once

#include <QAccessible>
#include <QPointer>
#include <QString>

#include <set>
#include <utility>
#include <vector>

class QObject;

namespace lumenta::test {

// An assistive client in the test: turns accessibility on and answers every
// accessibility event as the desktop's bridge does (the event's interface, its
// state, its parent chain, ids for both), then lets the test walk the whole tree
// and ask again later for every interface it was ever handed, by id. Anything
// the views delete while an interface of theirs is still cached shows up here
// as a read through a dead object (AddressSanitizer) or as a problem line.
class AccessibilityProbe {
public:
    AccessibilityProbe();
    ~AccessibilityProbe();
    AccessibilityProbe(const AccessibilityProbe&) = delete;
    AccessibilityProbe& operator=(const AccessibilityProbe&) = delete;

    // Every interface under `root`: name, role, state, each child by index and
    // back by indexOfChild, each child's parent.
    void walk(QObject* root);
    // Asks again for every id handed out so far, as a client holding old paths does.
    void revisit();
    // Whether accessibility is really on. It is only where the platform has an
    // accessibility bridge (a session with an accessibility bus); offscreen
    // there is none, widgets send no events and the handler hears nothing.
    bool live() const { return QAccessible::isActive(); }

    // What did not hold together (child index round trips, invalid children).
    std::vector<QString> problems;
    // Events answered so far, and each one's kind and object.
    int events = 0;
    std::vector<std::pair<QAccessible::Event, QPointer<QObject>>> heard;

private:
    static void handle(QAccessibleEvent* event);
    void answer(QAccessibleEvent* event);
    void visit(QAccessibleInterface* iface, int depth);
    void touch(QAccessibleInterface* iface);

    std::set<QAccessible::Id> seen_;
    QAccessible::UpdateHandler previous_ = nullptr;
};

}  // namespace lumenta::test

// Skips a test that needs accessibility really on where it is off (offscreen,
// no desktop bridge); in the live run, which sets LUMENTA_ACCESSIBILITY_LIVE,
// accessibility that stays off is a failure instead.
#define LUMENTA_REQUIRE_LIVE_ACCESSIBILITY(on)                                                           \
    if (!(on)) {                                                                                         \
        if (qEnvironmentVariableIsSet("LUMENTA_ACCESSIBILITY_LIVE")) FAIL() << "accessibility did not turn on"; \
        GTEST_SKIP() << "accessibility is off here (no desktop bridge)";                                 \
    }
