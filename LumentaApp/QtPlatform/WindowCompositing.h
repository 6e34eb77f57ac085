#pragma once

#include <QByteArray>

namespace lumenta::WindowCompositing {

// Whether the window system blends translucent windows with what lies behind
// them. Under X11 only while a compositing manager runs (it owns the
// _NET_WM_CM_S<screen> selection); without one, transparent pixels show black.
// Other platforms always blend.
bool isActive();

// The selection a compositing manager owns on the X screen the app uses.
QByteArray selectionName();

}  // namespace lumenta::WindowCompositing
