#pragma once
// The keyboard as the X server sees it: the key map (xcb_query_keymap) tells which keys are down
// whichever program has the focus, the raw key presses logged since the previous poll add those
// already let go, and XTest sends keys. Reads Qt's own connection; on a session
// that is not X11 it is not available and every key reads as up.
//
// A poll reads the key map once for all its keys, and not at all when the press log sees every
// press and shows that no key can be down: nothing pressed since the previous poll, and every key
// up then. A watcher at rest then costs the X server no round trip.

#include "platform/hotkeys/key_state_source.h"
#include "platform/hotkeys/x11_key_presses.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace hotkeys {

class X11KeyStateSource : public KeyStateSource {
public:
    X11KeyStateSource();
    ~X11KeyStateSource() override;

    bool Available() const override;
    void BeginPoll() override;
    void EndPoll() override;
    bool KeyDown(int code) override;
    bool CapsLockOn() override;
    bool SendKey(int code, bool down) override;

private:
    // The server's key codes that produce one of the virtual key's key symbols.
    const std::vector<uint8_t>& KeyCodesOf(int code);
    void LoadKeyboardMapping();
    // The key map now (32 bytes, a bit a key code); false when it cannot be read.
    bool ReadKeymap(std::array<uint8_t, 32>& keys) const;

    bool mappingLoaded_ = false;
    std::map<uint32_t, std::vector<uint8_t>> keycodesBySymbol_;
    std::map<int, std::vector<uint8_t>> keycodesByVirtualKey_;
    std::unique_ptr<X11KeyPresses> presses_; // null off X11
    std::set<uint8_t> pressedSincePoll_;
    bool inPoll_ = false;
    std::array<uint8_t, 32> pollKeymap_{}; // what the poll under way read, or all up
    bool keyMayBeDown_ = true;             // some key was down at the previous read
};

// The X key symbols that a Windows virtual-key code stands for (both Ctrl keys for 17, the
// lower-case letter for 65 to 90, ...); empty for a code without a key here.
std::vector<uint32_t> KeySymbolsOfVirtualKey(int code);

} // namespace hotkeys
