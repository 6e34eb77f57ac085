#pragma once

class QWidget;

namespace lumenta {

// Takes a widget out of its window at once and deletes it once control is back
// in the event loop. A widget may be removed from inside its own signal (a
// button that clears its list) or while an assistive client holds its
// accessible interface; deleting it later keeps both from reading freed memory,
// while leaving its parent now keeps it out of layouts, lookups and the
// accessibility tree. A null widget is ignored.
void retireWidget(QWidget* widget);

}  // namespace lumenta
