#pragma once

namespace lumenta {

// What the app tells assistive clients of its widgets' changes. Qt tells them
// of every widget down a subtree (each label a disabled container takes along,
// each descendant of a hidden one, each text set on a widget still being
// built), so a change that rebuilds a page sends hundreds of events: a flood in
// which a screen reader drops the very alert it should speak. The thinned
// stream keeps what a reader uses; what is dropped is still answered when asked.
class AccessibilityUpdates {
public:
    // Puts the thinning in front of Qt's bridge, once per process; it does
    // nothing while no client listens.
    static void thin();
};

}  // namespace lumenta
