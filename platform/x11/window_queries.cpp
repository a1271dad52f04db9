#include "platform/x11/window_queries.h"

#include "platform/x11/x11_connection.h"

#include <string>

namespace platform {
namespace {

using x11::Connection;
using x11::Reply;
using x11::RootWindow;

Reply<xcb_get_geometry_reply_t> Geometry(xcb_connection_t* c, xcb_window_t window) {
    return Reply<xcb_get_geometry_reply_t>(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
}

// The window's top-left corner in root coordinates.
std::optional<QPoint> RootOrigin(xcb_connection_t* c, xcb_window_t window, xcb_window_t root) {
    const Reply<xcb_translate_coordinates_reply_t> reply(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
    if (!reply) {
        return std::nullopt;
    }
    return QPoint(reply->dst_x, reply->dst_y);
}

// The ancestor of `window` that is a child of the root (the window manager's frame, or the
// window itself on a bare server); 0 when the window is gone.
xcb_window_t TopLevelOf(xcb_connection_t* c, xcb_window_t window, xcb_window_t root) {
    xcb_window_t current = window;
    // Window trees are shallow; the bound only guards against a server that answers oddly.
    for (int depth = 0; depth < 64; ++depth) {
        const Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr));
        if (!tree) {
            return 0;
        }
        if (current == root || tree->parent == root || tree->parent == XCB_WINDOW_NONE) {
            return current;
        }
        current = tree->parent;
    }
    return current;
}

// A text property of the window, or nothing.
std::optional<QString> TextProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                    xcb_atom_t type) {
    if (property == XCB_ATOM_NONE || type == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr));
    if (!reply || reply->type != type || reply->format != 8) {
        return std::nullopt;
    }
    const int length = xcb_get_property_value_length(reply.get());
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    if (type == XCB_ATOM_STRING) {
        return QString::fromLatin1(bytes, length);
    }
    return QString::fromUtf8(bytes, length);
}

} // namespace

std::optional<QPoint> PointerPosition() {
    xcb_connection_t* c = Connection();
    const xcb_window_t root = RootWindow();
    if (c == nullptr || root == 0) {
        return std::nullopt;
    }
    const Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr));
    if (!reply) {
        return std::nullopt;
    }
    return QPoint(reply->root_x, reply->root_y);
}

NativeWindow WindowUnderPointer() {
    xcb_connection_t* c = Connection();
    const xcb_window_t root = RootWindow();
    if (c == nullptr || root == 0) {
        return 0;
    }
    xcb_window_t window = root;
    for (int depth = 0; depth < 64; ++depth) {
        const Reply<xcb_query_pointer_reply_t> reply(
            xcb_query_pointer_reply(c, xcb_query_pointer(c, window), nullptr));
        if (!reply || reply->child == XCB_WINDOW_NONE) {
            break;
        }
        window = reply->child;
    }
    return window;
}

bool IsWindowValid(NativeWindow window) {
    xcb_connection_t* c = Connection();
    if (c == nullptr || window == 0) {
        return false;
    }
    const auto id = static_cast<xcb_window_t>(window);
    const Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
    return reply != nullptr;
}

bool IsWindowMinimised(NativeWindow window) {
    xcb_connection_t* c = Connection();
    if (c == nullptr || window == 0) {
        return true;
    }
    const auto id = static_cast<xcb_window_t>(window);
    const Reply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
    // An iconified window is unmapped (ICCCM), so "not viewable" covers minimised and hidden.
    return !reply || reply->map_state != XCB_MAP_STATE_VIEWABLE;
}

std::optional<QRect> WindowClientRect(NativeWindow window) {
    xcb_connection_t* c = Connection();
    const xcb_window_t root = RootWindow();
    if (c == nullptr || window == 0) {
        return std::nullopt;
    }
    const auto id = static_cast<xcb_window_t>(window);
    const auto geometry = Geometry(c, id);
    const auto origin = RootOrigin(c, id, root);
    if (!geometry || !origin) {
        return std::nullopt;
    }
    return QRect(*origin, QSize(geometry->width, geometry->height));
}

std::optional<QRect> WindowOuterRect(NativeWindow window) {
    xcb_connection_t* c = Connection();
    const xcb_window_t root = RootWindow();
    if (c == nullptr || window == 0) {
        return std::nullopt;
    }
    const xcb_window_t top = TopLevelOf(c, static_cast<xcb_window_t>(window), root);
    if (top == 0) {
        return std::nullopt;
    }
    const auto geometry = Geometry(c, top);
    const auto origin = RootOrigin(c, top, root);
    if (!geometry || !origin) {
        return std::nullopt;
    }
    // The border is outside the window's own origin and size.
    const int border = geometry->border_width;
    return QRect(origin->x() - border, origin->y() - border, geometry->width + 2 * border,
                 geometry->height + 2 * border);
}

QString WindowTitle(NativeWindow window) {
    xcb_connection_t* c = Connection();
    if (c == nullptr || window == 0) {
        return {};
    }
    const auto id = static_cast<xcb_window_t>(window);
    if (auto name = TextProperty(c, id, x11::Atom("_NET_WM_NAME"), x11::Atom("UTF8_STRING"))) {
        return *name;
    }
    if (auto name = TextProperty(c, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING)) {
        return *name;
    }
    return TextProperty(c, id, XCB_ATOM_WM_NAME, x11::Atom("UTF8_STRING")).value_or(QString());
}

NativeWindow ActiveWindow() {
    xcb_connection_t* c = Connection();
    const xcb_window_t root = RootWindow();
    if (c == nullptr || root == 0) {
        return 0;
    }
    const xcb_atom_t active = x11::Atom("_NET_ACTIVE_WINDOW");
    if (active != XCB_ATOM_NONE) {
        const Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, active, XCB_ATOM_WINDOW, 0, 1), nullptr));
        if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 &&
            xcb_get_property_value_length(reply.get()) >= 4) {
            const xcb_window_t window =
                *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
            if (window != XCB_WINDOW_NONE) {
                return window;
            }
        }
    }
    // No window manager keeps the property: the focus window's top-level window.
    const Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT ||
        focus->focus == root) {
        return 0;
    }
    return TopLevelOf(c, focus->focus, root);
}

bool FlashWindow(NativeWindow window) {
    xcb_connection_t* c = Connection();
    const xcb_window_t root = RootWindow();
    if (c == nullptr || root == 0 || !IsWindowValid(window)) {
        return false;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window);
    event.type = x11::Atom("_NET_WM_STATE");
    event.data.data32[0] = 1; // _NET_WM_STATE_ADD
    event.data.data32[1] = x11::Atom("_NET_WM_STATE_DEMANDS_ATTENTION");
    event.data.data32[3] = 1; // from an application
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
    return true;
}

} // namespace platform
