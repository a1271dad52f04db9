#include "platform/x11/editor_windows.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {
namespace {

xcb_connection_t* Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return nullptr;
    }
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app != nullptr ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_window_t Root(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

bool Viewable(xcb_connection_t* c, xcb_window_t w) {
    Reply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

int64_t WindowPid(xcb_connection_t* c, xcb_window_t w, xcb_atom_t pidAtom) {
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!r || r->format != 32 || xcb_get_property_value_length(r.get()) < 4) {
        return -1;
    }
    uint32_t pid = 0;
    std::memcpy(&pid, xcb_get_property_value(r.get()), 4);
    return pid;
}

// A viewable window of `pid` at or below `w`: the client window itself, or (under a window
// manager) the client inside its frame. Depth-limited: clients sit at most a few levels down.
xcb_window_t FindWindowOfPid(xcb_connection_t* c, xcb_window_t w, int64_t pid, xcb_atom_t pidAtom,
                             int depth) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    if (!tree) {
        return 0;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    // Top of the stacking order first: the window the user sees.
    for (int i = count - 1; i >= 0; --i) {
        if (!Viewable(c, children[i])) {
            continue;
        }
        if (WindowPid(c, children[i], pidAtom) == pid) {
            return children[i];
        }
        if (depth > 1) {
            if (const xcb_window_t found = FindWindowOfPid(c, children[i], pid, pidAtom, depth - 1)) {
                return found;
            }
        }
    }
    return 0;
}

xcb_keycode_t KeycodeOf(xcb_connection_t* c, uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, static_cast<xcb_keycode_t>(first), static_cast<uint8_t>(count)),
        nullptr));
    if (!map) {
        return 0;
    }
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int per = map->keysyms_per_keycode;
    const int total = xcb_get_keyboard_mapping_keysyms_length(map.get());
    for (int i = 0; i < total; ++i) {
        if (syms[i] == keysym) {
            return static_cast<xcb_keycode_t>(first + i / std::max(per, 1));
        }
    }
    return 0;
}

} // namespace

bool CommandLineNames(const QByteArray& commandLine, const QString& exeName) {
    if (exeName.isEmpty()) {
        return false;
    }
    for (const QByteArray& argument : commandLine.split('\0')) {
        const QString text = QString::fromLocal8Bit(argument);
        const qsizetype cut =
            std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
        if (text.mid(cut + 1).compare(exeName, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

std::vector<int64_t> FindProcessesByFileName(const QString& exeName) {
    std::vector<int64_t> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok) {
            continue;
        }
        QFile file(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
        // A process may end between the listing and the read; it is then simply not found.
        if (file.open(QIODevice::ReadOnly) && CommandLineNames(file.read(64 * 1024), exeName)) {
            pids.push_back(pid);
        }
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

NativeWindow FindProcessWindow(const QString& exeName) {
    xcb_connection_t* c = Connection();
    if (c == nullptr) {
        return 0;
    }
    const std::vector<int64_t> pids = FindProcessesByFileName(exeName);
    if (pids.empty()) {
        return 0;
    }
    const xcb_atom_t pidAtom = Atom(c, "_NET_WM_PID");
    return FindWindowOfPid(c, Root(c), pids.front(), pidAtom, 3);
}

bool RaiseWindow(NativeWindow window) {
    xcb_connection_t* c = Connection();
    const auto w = static_cast<xcb_window_t>(window);
    if (c == nullptr || w == 0 || !Viewable(c, w)) {
        return false;
    }
    // A window manager moves the focus on _NET_ACTIVE_WINDOW (source 2: a pager, which it
    // obeys); without one the stacking and the focus are set directly.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = Atom(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2;
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, w, XCB_CURRENT_TIME);
    xcb_flush(c);
    return true;
}

bool PressKeyCombination(const std::vector<uint32_t>& keysyms) {
    xcb_connection_t* c = Connection();
    if (c == nullptr || keysyms.empty()) {
        return false;
    }
    Reply<xcb_test_get_version_reply_t> version(
        xcb_test_get_version_reply(c, xcb_test_get_version(c, 2, 1), nullptr));
    if (!version) {
        return false;
    }
    std::vector<xcb_keycode_t> codes;
    for (const uint32_t sym : keysyms) {
        const xcb_keycode_t code = KeycodeOf(c, sym);
        if (code == 0) {
            return false;
        }
        codes.push_back(code);
    }
    const xcb_window_t root = Root(c);
    for (const xcb_keycode_t code : codes) {
        xcb_test_fake_input(c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, root, 0, 0, 0);
    }
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
        xcb_test_fake_input(c, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, root, 0, 0, 0);
    }
    xcb_flush(c);
    return true;
}

} // namespace platform
