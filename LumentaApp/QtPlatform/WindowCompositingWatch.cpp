/*
 * Keeps a stored answer to whether a compositing manager runs, updated from XFixes selection
 * events instead of by asking again. The constructor takes a first reading and asks for owner
 * changes of the _NET_WM_CM_S selection on the root window. It then installs itself as a native
 * event filter and reads once more. nativeEventFilter turns each matching event into a setActive
 * call, which emits changed only when the value flips. following_ records that the request
 * succeeded, and the destructor undoes it only then.
 */
#include "LumentaApp/QtPlatform/WindowCompositingWatch.h"

#include "LumentaApp/QtPlatform/WindowCompositing.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>

namespace lumenta {

namespace {

// xcb replies are allocated with malloc and are released here with free.
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply) {
    return {reply, &std::free};
}

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

constexpr uint32_t kOwnerEvents = XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE;

}  // namespace

WindowCompositingWatch::WindowCompositingWatch(QObject* parent) : QObject(parent) {
    xcb_connection_t* connection = x11Connection();
    // Off X11 nothing is followed, and isActive asks WindowCompositing on each call.
    if (!connection) return;
    active_ = WindowCompositing::isActive();
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present) return;
    // A client says which version it speaks before it uses the extension.
    const auto version = owned(xcb_xfixes_query_version_reply(
        connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
    const QByteArray name = WindowCompositing::selectionName();
    const auto atom = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // An early return here also leaves following_ false, so isActive falls back to asking the
    // server directly.
    if (!version || !atom || !screen) return;
    selection_ = atom->atom;
    root_ = screen->root;
    firstEvent_ = xfixes->first_event;
    xcb_xfixes_select_selection_input(connection, root_, selection_, kOwnerEvents);
    xcb_flush(connection);
    following_ = true;
    QCoreApplication::instance()->installNativeEventFilter(this);
    // An owner that came between the first look and the request is heard of no more.
    active_ = WindowCompositing::isActive();
}

WindowCompositingWatch::~WindowCompositingWatch() {
    if (!following_ || !QCoreApplication::instance()) return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    if (xcb_connection_t* connection = x11Connection()) {
        // A mask of 0 withdraws the request on the root window.
        xcb_xfixes_select_selection_input(connection, root_, selection_, 0);
        xcb_flush(connection);
    }
}

bool WindowCompositingWatch::isActive() const { return following_ ? active_ : WindowCompositing::isActive(); }

bool WindowCompositingWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of response_type marks an event sent by another client, and masking it lets such
    // events count too. XFixes event codes are offsets from the extension's first_event.
    if ((event->response_type & ~0x80) != firstEvent_ + XCB_XFIXES_SELECTION_NOTIFY) return false;
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != selection_) return false;
    // A new owner starts compositing; an owner that goes (window or client) ends it.
    setActive(notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify->owner != XCB_NONE);
    // Qt follows the same selection for its own ends.
    return false;
}

void WindowCompositingWatch::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    emit changed(active);
}

}  // namespace lumenta
