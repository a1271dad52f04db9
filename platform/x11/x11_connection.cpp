/*
 * Reaches the X server through the connection Qt already holds, and from it gets the first
 * screen's root window and interned atoms. Each function returns null or 0 when the application is
 * not a QGuiApplication on the xcb platform.
 */
#include "platform/x11/x11_connection.h"

#include <QGuiApplication>

#include <cstring>

namespace platform::x11 {

xcb_connection_t* Connection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    auto* native = app->nativeInterface<QNativeInterface::QX11Application>();
    return native != nullptr ? native->connection() : nullptr;
}

xcb_window_t RootWindow() {
    xcb_connection_t* c = Connection();
    if (c == nullptr) {
        return 0;
    }
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.rem > 0 ? it.data->root : 0;
}

xcb_atom_t Atom(const char* name) {
    xcb_connection_t* c = Connection();
    if (c == nullptr) {
        return static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }
    // only_if_exists is 0, so the server creates the atom when it has none yet; Reply frees the
    // reply on return.
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

} // namespace platform::x11
