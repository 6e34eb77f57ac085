/*
 * Checks once, by asking the X server, whether a compositing manager runs. It builds the selection
 * name for the app's X screen from DISPLAY, interns it as an atom and asks who owns that
 * selection, freeing each reply through FreeReply.
 */
#include "LumentaApp/QtPlatform/WindowCompositing.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace lumenta::WindowCompositing {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

}  // namespace

QByteArray selectionName() {
    // DISPLAY is host:display[.screen]; the screen is 0 unless it says otherwise.
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.indexOf('.', colon + 1);
    bool ok = false;
    // Example: DISPLAY ":1.2" gives colon 0, dot 2 and _NET_WM_CM_S2; "host:0" has no dot after
    // the colon and gives screen 0, as does a number that is negative or fails to parse.
    const int screen = (colon >= 0 && dot > colon) ? display.mid(dot + 1).toInt(&ok) : 0;
    return QByteArrayLiteral("_NET_WM_CM_S") + QByteArray::number(ok && screen >= 0 ? screen : 0);
}

bool isActive() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // Without an X11 connection, or when a reply fails, the answer is true; it is false only when
    // the selection has no owner.
    if (!connection) return true;
    const QByteArray selection = selectionName();
    const ReplyPointer<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(selection.size()), selection.constData()),
        nullptr));
    if (!atom) return true;
    const ReplyPointer<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
    return !owner || owner->owner != XCB_NONE;
}

}  // namespace lumenta::WindowCompositing
