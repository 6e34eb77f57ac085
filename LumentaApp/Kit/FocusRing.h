#pragma once

class QWidget;

namespace lumenta {

// When focus rings show: only while a person moves around with the keyboard.
// A key press (Tab, an arrow, Space…) turns the rings on; a press of the
// pointer turns them off again, so a click leaves no ring behind on the
// button it focused. The focused widget is repainted when this flips; nothing
// else is drawn, and at rest nothing happens.
class FocusRing {
public:
    // Starts watching the application's input (once; later calls do nothing).
    // Widgets that draw a ring call it when they are made.
    static void watch();
    // `widget` has focus and the keyboard is in use: its ring shows.
    static bool visible(const QWidget* widget);
    static bool keyboardInUse();
    // Sets the mode by hand (a panel opened by a press on its menu-bar item
    // starts without rings).
    static void setKeyboardInUse(bool inUse);
};

}  // namespace lumenta
