#pragma once

class QWidget;

namespace lumenta {

// What a screen reader sees of the sidebar: a list whose children are its rows
// (a display row says "name, caption", a page row its title, a section title is
// a heading), each row selectable through its actions as with a click, and a
// display row's "Turn On" button inside the row. The interfaces hold no
// pointers of their own: every answer is read from the live widgets, so a row
// the sidebar has released is never handed out as its child.
class SidebarAccessible {
public:
    // Registers the interfaces (once per process).
    static void install();
    // Tells assistive clients that the sidebar's rows were replaced: each row
    // is announced as created, in its place.
    static void childrenChanged(QWidget* sidebar);
};

}  // namespace lumenta
