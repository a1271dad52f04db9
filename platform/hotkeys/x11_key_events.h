#pragma once
// Every key press and release on the X server, in order, whichever program has the focus: XInput 2
// raw key events of the master keyboards, selected on the root window over a connection of our own
// (Qt's connection keeps its own event selection and never sees them). A press shorter than the
// watcher's polling interval is gone from the key map by the next poll; this log still has it,
// and when each key went down and up.

#include "platform/hotkeys/key_transitions.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace hotkeys {

class X11KeyEvents {
public:
    // Opens the connection; without an X server or XInput 2 the log stays empty (Listening false).
    X11KeyEvents();
    ~X11KeyEvents();
    X11KeyEvents(const X11KeyEvents&) = delete;
    X11KeyEvents& operator=(const X11KeyEvents&) = delete;

    bool Listening() const { return connection_ != nullptr; }
    // Whether the log has every press and release, also while another client grabs the keyboard
    // (XInput 2.1 and later send raw events whatever the grabs).
    bool SeesEveryPress() const { return connection_ != nullptr && seesEveryPress_; }
    // The presses and releases since the previous call, by X key code, in the order they came;
    // read without waiting.
    std::vector<KeyTransition> TakeEvents();

private:
    struct Disconnect {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };
    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    uint8_t inputOpcode_ = 0;
    bool seesEveryPress_ = false;
};

} // namespace hotkeys
