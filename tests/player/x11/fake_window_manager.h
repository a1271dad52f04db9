#pragma once
// A window manager for tests under Xvfb, which has none: it frames this process's top-level
// windows as a reparenting window manager does, some time after they are mapped, in a frame of
// fixed width around the client (a title bar on top). Windows that ask for no decoration, and the
// windows of other processes, are mapped and configured as they ask, as without a window manager.
// Requests are read on a thread of its own, so the frame comes late, as it does on a desktop.

#include <xcb/xcb.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <thread>
#include <vector>

class FakeWindowManager {
public:
    static constexpr int kLeft = 3;
    static constexpr int kTop = 24;
    static constexpr int kRight = 3;
    static constexpr int kBottom = 3;

    FakeWindowManager() : c_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(c_) != 0) {
            return;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        motifHints_ = Atom("_MOTIF_WM_HINTS");
        pid_ = Atom("_NET_WM_PID");
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t* error =
            xcb_request_check(c_, xcb_change_window_attributes_checked(c_, root_, XCB_CW_EVENT_MASK, &mask));
        ok_ = error == nullptr; // another window manager holds the root
        std::free(error);
        if (ok_) {
            thread_ = std::thread([this] { Run(); });
        }
    }
    ~FakeWindowManager() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        xcb_disconnect(c_); // the save set puts framed clients back on the root
    }
    FakeWindowManager(const FakeWindowManager&) = delete;
    FakeWindowManager& operator=(const FakeWindowManager&) = delete;

    bool Ok() const { return ok_; }

private:
    struct FreeEvent {
        void operator()(xcb_generic_event_t* event) const { std::free(event); }
    };
    using Event = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

    struct Geometry {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = r != nullptr ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
        return atom;
    }

    std::vector<uint32_t> Cardinals(xcb_window_t w, xcb_atom_t property) {
        std::vector<uint32_t> values;
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, property, XCB_ATOM_ANY, 0, 32), nullptr);
        if (r != nullptr && r->format == 32) {
            const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(r));
            values.assign(data, data + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
        return values;
    }

    // A window of this process that does not ask to go without decoration.
    bool Frames(xcb_window_t w) {
        const std::vector<uint32_t> pid = Cardinals(w, pid_);
        if (pid.empty() || pid[0] != static_cast<uint32_t>(getpid())) {
            return false;
        }
        const std::vector<uint32_t> motif = Cardinals(w, motifHints_);
        const bool undecorated = motif.size() >= 3 && (motif[0] & 2) != 0 && motif[2] == 0;
        return !undecorated;
    }

    // Whether the client asks to be placed by its own top-left corner (static gravity) rather
    // than by its frame's.
    bool StaticGravity(xcb_window_t w) {
        const std::vector<uint32_t> hints = Cardinals(w, XCB_ATOM_WM_NORMAL_HINTS);
        return hints.size() >= 18 && (hints[0] & (1u << 9)) != 0 && hints[17] == XCB_GRAVITY_STATIC;
    }

    Geometry Get(xcb_window_t w) {
        Geometry g;
        xcb_get_geometry_reply_t* r = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
        if (r != nullptr) {
            g = {r->x, r->y, r->width, r->height};
        }
        std::free(r);
        return g;
    }

    // Tells the client where it is on the screen, as a window manager must after moving a frame.
    void Notify(xcb_window_t client, const Geometry& frame, int width, int height) {
        xcb_configure_notify_event_t event{};
        event.response_type = XCB_CONFIGURE_NOTIFY;
        event.event = client;
        event.window = client;
        event.x = static_cast<int16_t>(frame.x + kLeft);
        event.y = static_cast<int16_t>(frame.y + kTop);
        event.width = static_cast<uint16_t>(width);
        event.height = static_cast<uint16_t>(height);
        xcb_send_event(c_, 0, client, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&event));
    }

    void Place(xcb_window_t client, xcb_window_t frame, const Geometry& at, int width, int height) {
        const uint32_t outer[] = {static_cast<uint32_t>(at.x), static_cast<uint32_t>(at.y),
                                  static_cast<uint32_t>(width + kLeft + kRight),
                                  static_cast<uint32_t>(height + kTop + kBottom)};
        xcb_configure_window(c_, frame,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             outer);
        const uint32_t inner[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
        xcb_configure_window(c_, client, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, inner);
        Notify(client, at, width, height);
    }

    Geometry FrameCorner(xcb_window_t client, int x, int y) {
        return StaticGravity(client) ? Geometry{x - kLeft, y - kTop, 0, 0} : Geometry{x, y, 0, 0};
    }

    // Whether the client has withdrawn the window (unmapped it, the synthetic UnmapNotify it sends
    // the root included, or destroyed it) since asking to map it. A client that shows and hides a
    // window quickly asks before the manager has answered; answering the stale request then would
    // map a window the client has withdrawn, and swallow its next map, which finds it mapped. So a
    // window manager looks at the events still queued, with the server grabbed, before it manages
    // a window (openbox does so).
    bool WithdrawnSince(xcb_window_t client) {
        // After a round trip every event the server made before it has been read.
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(c_)) {
            pending_.emplace_back(event);
        }
        for (const Event& event : pending_) {
            const int type = event->response_type & 0x7F;
            if ((type == XCB_UNMAP_NOTIFY &&
                 reinterpret_cast<const xcb_unmap_notify_event_t*>(event.get())->window == client) ||
                (type == XCB_DESTROY_NOTIFY &&
                 reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get())->window == client)) {
                return true;
            }
        }
        return false;
    }

    void MapRequest(xcb_window_t client) {
        xcb_grab_server(c_); // nothing the client does can come between the look and the answer
        if (!WithdrawnSince(client)) {
            Manage(client);
        }
        xcb_ungrab_server(c_);
    }

    void Manage(xcb_window_t client) {
        if (frames_.count(client) != 0 || !Frames(client)) {
            xcb_map_window(c_, client);
            return;
        }
        const Geometry g = Get(client);
        const Geometry at = FrameCorner(client, g.x, g.y);
        const xcb_window_t frame = xcb_generate_id(c_);
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, frame, root_, static_cast<int16_t>(at.x),
                          static_cast<int16_t>(at.y), static_cast<uint16_t>(g.width + kLeft + kRight),
                          static_cast<uint16_t>(g.height + kTop + kBottom), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_change_save_set(c_, XCB_SET_MODE_INSERT, client);
        xcb_reparent_window(c_, client, frame, kLeft, kTop);
        xcb_map_window(c_, client);
        xcb_map_window(c_, frame);
        frames_[client] = frame;
        Notify(client, at, g.width, g.height);
    }

    void ConfigureRequest(const xcb_configure_request_event_t& e) {
        const auto framed = frames_.find(e.window);
        if (framed == frames_.end()) {
            // As the client asks, value by value in the order of the mask's bits.
            std::vector<uint32_t> values;
            const uint16_t asked = e.value_mask;
            if (asked & XCB_CONFIG_WINDOW_X)
                values.push_back(static_cast<uint32_t>(e.x));
            if (asked & XCB_CONFIG_WINDOW_Y)
                values.push_back(static_cast<uint32_t>(e.y));
            if (asked & XCB_CONFIG_WINDOW_WIDTH)
                values.push_back(e.width);
            if (asked & XCB_CONFIG_WINDOW_HEIGHT)
                values.push_back(e.height);
            if (asked & XCB_CONFIG_WINDOW_BORDER_WIDTH)
                values.push_back(e.border_width);
            if (asked & XCB_CONFIG_WINDOW_SIBLING)
                values.push_back(e.sibling);
            if (asked & XCB_CONFIG_WINDOW_STACK_MODE)
                values.push_back(e.stack_mode);
            xcb_configure_window(c_, e.window, asked, values.data());
            return;
        }
        const Geometry frame = Get(framed->second);
        const Geometry client = Get(e.window);
        Geometry at = frame;
        if ((e.value_mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y)) != 0) {
            const int x = (e.value_mask & XCB_CONFIG_WINDOW_X) ? e.x : frame.x + kLeft;
            const int y = (e.value_mask & XCB_CONFIG_WINDOW_Y) ? e.y : frame.y + kTop;
            at = StaticGravity(e.window)
                     ? Geometry{x - kLeft, y - kTop, 0, 0}
                     : Geometry{(e.value_mask & XCB_CONFIG_WINDOW_X) ? e.x : frame.x,
                                (e.value_mask & XCB_CONFIG_WINDOW_Y) ? e.y : frame.y, 0, 0};
        }
        const int width = (e.value_mask & XCB_CONFIG_WINDOW_WIDTH) ? e.width : client.width;
        const int height = (e.value_mask & XCB_CONFIG_WINDOW_HEIGHT) ? e.height : client.height;
        Place(e.window, framed->second, at, width, height);
    }

    // The client was withdrawn or destroyed: its frame goes.
    void Release(xcb_window_t client, bool destroyed) {
        const auto framed = frames_.find(client);
        if (framed == frames_.end()) {
            return;
        }
        if (!destroyed) {
            const Geometry frame = Get(framed->second);
            xcb_reparent_window(c_, client, root_, static_cast<int16_t>(frame.x + kLeft),
                                static_cast<int16_t>(frame.y + kTop));
            xcb_change_save_set(c_, XCB_SET_MODE_DELETE, client);
        }
        xcb_destroy_window(c_, framed->second);
        frames_.erase(framed);
    }

    Event NextEvent() {
        if (pending_.empty()) {
            return Event(xcb_poll_for_event(c_));
        }
        Event event = std::move(pending_.front());
        pending_.pop_front();
        return event;
    }

    void Run() {
        while (!stop_) {
            const Event event = NextEvent();
            if (event == nullptr) {
                if (xcb_connection_has_error(c_) != 0) {
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            switch (event->response_type & 0x7F) {
            case XCB_MAP_REQUEST:
                MapRequest(reinterpret_cast<xcb_map_request_event_t*>(event.get())->window);
                break;
            case XCB_CONFIGURE_REQUEST:
                ConfigureRequest(*reinterpret_cast<xcb_configure_request_event_t*>(event.get()));
                break;
            case XCB_UNMAP_NOTIFY:
                Release(reinterpret_cast<xcb_unmap_notify_event_t*>(event.get())->window, false);
                break;
            case XCB_DESTROY_NOTIFY:
                Release(reinterpret_cast<xcb_destroy_notify_event_t*>(event.get())->window, true);
                break;
            default:
                break;
            }
            xcb_flush(c_);
        }
    }

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    xcb_atom_t motifHints_ = 0;
    xcb_atom_t pid_ = 0;
    bool ok_ = false;
    std::atomic<bool> stop_{false};
    std::map<xcb_window_t, xcb_window_t> frames_; // client -> frame; used on the thread only
    std::deque<Event> pending_;                   // read ahead by WithdrawnSince, not yet handled
    std::thread thread_;
};
