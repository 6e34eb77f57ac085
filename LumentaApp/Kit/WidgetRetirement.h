#pragma once

class QWidget;

namespace lumenta {

// Takes a widget out of its window at once and deletes it once control is back
// in the event loop. A widget may be removed from inside its own signal (a
// button that clears its list) or while an assistive client holds its
// accessible interface; deleting it later keeps both from reading freed memory,
// while leaving its parent now keeps it out of layouts, lookups and the
// accessibility tree. Focus inside it is handed on first (see below). A null
// widget is ignored.
void retireWidget(QWidget* widget);

// Before `leaving` is hidden or taken out of its window (a deleted row, a row
// put aside for reuse): when the window's focus is inside it, gives the focus
// to the nearest Tab stop around it, the next one in its surroundings, else
// the one before, looking further out until one is found. Qt would otherwise
// move it to the next stop of the whole window (the sidebar, after a page's
// last row) or, while a dialog has the keyboard, drop it, so that the window
// comes back with focus on its first control. Nothing happens when the focus
// is elsewhere.
void handFocusOn(QWidget* leaving);

}  // namespace lumenta
