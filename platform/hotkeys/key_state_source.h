#pragma once
// Where the hotkey watcher reads the keyboard, wherever the focus is: whether the keys of a
// combination are down now, or were all down together at some moment since the previous poll.
// Keys are named by Windows virtual-key codes (17 Ctrl, 121 F10, 65 A, ...), the codes the
// key-name table and the stored combinations use. The X11 source reads the server's key map; the
// fake one holds the keys a test presses.

#include <vector>

namespace hotkeys {

class KeyStateSource {
public:
    virtual ~KeyStateSource() = default;
    // False where global key state cannot be read (no X11 session); every key then reads as up.
    virtual bool Available() const = 0;
    // Starts one poll of the watcher: it sees the keyboard as it is now and as it went since the
    // previous poll.
    virtual void BeginPoll() {}
    // Ends the poll begun last.
    virtual void EndPoll() {}
    // Whether the key with this virtual-key code is held down now (during a poll: when the poll
    // began).
    virtual bool KeyDown(int code) = 0;
    // During a poll: whether every key of the combination is down, or all of them were down
    // together at some moment since the previous poll, so that a press shorter than the polling
    // interval is not lost, whenever within it the poll comes. Outside a poll: whether they are
    // all down now. An empty combination is down.
    virtual bool CombinationDown(const std::vector<int>& codes) = 0;
    // Whether CapsLock is switched on.
    virtual bool CapsLockOn() = 0;
    // Sends a key press (down) or release as if typed; false when it cannot be sent.
    virtual bool SendKey(int code, bool down) = 0;
};

// Virtual-key codes the watcher and its callers name.
inline constexpr int kVkShift = 16;
inline constexpr int kVkControl = 17;
inline constexpr int kVkMenu = 18; // Alt
inline constexpr int kVkCapital = 20;
inline constexpr int kVkF1 = 112;

} // namespace hotkeys
