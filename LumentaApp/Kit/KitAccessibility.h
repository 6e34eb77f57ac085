#pragma once

class QWidget;

namespace lumenta {

// How the kit's widgets appear to assistive clients (Qt's accessibility
// bridge, which is AT-SPI on Linux).
class KitAccessibility {
public:
    // Installs the factory that gives the kit's self-painting buttons, switches
    // and sliders their interfaces (a segment of a segmented control is a
    // radio button, checked while selected), every scroll area one that checks
    // its child indexes, a tool button that pops its menu up at once actions
    // that open it, a picker the labels that title it, and a text field one
    // that answers a reader's questions of its words at the end of its text;
    // and keeps clients from being told of every label a disabled container
    // takes along. Called once at start, before any window is built; repeat
    // calls do nothing.
    static void install();

    // Hides a drawing that says nothing of its own (a picture beside a named
    // control): it reports itself invisible, with no role, name or children.
    // The kit's screen pictures, symbols and dividers are decorative without
    // a mark.
    static void markDecorative(QWidget* widget);
    // Gives the widget the heading role; its name is its accessible name, or
    // its text when it has none.
    static void markHeading(QWidget* widget);
    // Gives the widget the notification role: screen readers speak its name
    // when it becomes showing, wherever the focus is. It has no children.
    static void markAnnouncement(QWidget* widget);
    static bool isAnnouncement(const QWidget* widget);
    static bool isDecorative(const QWidget* widget);
};

}  // namespace lumenta
