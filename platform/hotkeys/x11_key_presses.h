#pragma once
// Every key press on the X server, whichever program has the focus: XInput2 raw key events of the
// master keyboards, selected on the root window over a connection of our own (Qt's connection
// keeps its own event selection and never sees them). A press shorter than the watcher's polling
// interval is gone from the key map by the next poll; this log still has it.

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <set>

namespace hotkeys {

class X11KeyPresses {
public:
    // Opens the connection; without an X server or XInput 2 the log stays empty (Listening false).
    X11KeyPresses();
    ~X11KeyPresses();
    X11KeyPresses(const X11KeyPresses&) = delete;
    X11KeyPresses& operator=(const X11KeyPresses&) = delete;

    bool Listening() const { return connection_ != nullptr; }
    // Whether the log has every press, also while another client grabs the keyboard (XInput 2.1
    // and later send raw events whatever the grabs).
    bool SeesEveryPress() const { return connection_ != nullptr && seesEveryPress_; }
    // The key codes pressed since the previous call, read without waiting.
    std::set<uint8_t> TakePresses();

private:
    struct Disconnect {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };
    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    uint8_t inputOpcode_ = 0;
    bool seesEveryPress_ = false;
};

} // namespace hotkeys
