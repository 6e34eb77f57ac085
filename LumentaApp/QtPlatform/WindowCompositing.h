#pragma once

namespace lumenta::WindowCompositing {

// Whether the window system blends translucent windows with what lies behind
// them. Under X11 only while a compositing manager runs (it owns the
// _NET_WM_CM_S0 selection); without one, transparent pixels show black.
// Other platforms always blend.
bool isActive();

}  // namespace lumenta::WindowCompositing
