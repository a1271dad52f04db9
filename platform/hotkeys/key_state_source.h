#pragma once
// Where the hotkey watcher reads the keyboard: whether a key is down now, or was pressed since the
// previous poll, wherever the focus is.
// Keys are named by Windows virtual-key codes (17 Ctrl, 121 F10, 65 A, ...), the codes the
// key-name table and the stored combinations use. The X11 source reads the server's key map; the
// fake one holds the keys a test presses.

namespace hotkeys {

class KeyStateSource {
public:
    virtual ~KeyStateSource() = default;
    // False where global key state cannot be read (no X11 session); every key then reads as up.
    virtual bool Available() const = 0;
    // Starts one poll of the watcher: the keys pressed since the previous poll read as down during
    // it, even when they were let go in between, so a press shorter than the polling interval
    // is not lost.
    virtual void BeginPoll() {}
    // Ends the poll begun last; KeyDown then reads the keyboard as it is again.
    virtual void EndPoll() {}
    // Whether the key with this virtual-key code is held down now or was pressed since the
    // previous poll.
    virtual bool KeyDown(int code) = 0;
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
