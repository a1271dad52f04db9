#pragma once
// The keyboard as the X server sees it: the key map (xcb_query_keymap) tells which keys are down
// whichever program has the focus, the raw key presses and releases logged since the previous poll
// tell which were down together in between, and XTest sends keys. Reads Qt's own connection; on a
// session that is not X11 it is not available and every key reads as up.
//
// A poll reads the key map once for all its keys, and not at all when the key log sees every
// press and shows that no key can be down: nothing pressed or let go since the previous poll, and
// every key up then. A watcher at rest then costs the X server no round trip.

#include "platform/hotkeys/key_state_source.h"
#include "platform/hotkeys/key_transitions.h"
#include "platform/hotkeys/x11_key_events.h"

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
    bool CombinationDown(const std::vector<int>& codes) override;
    bool CapsLockOn() override;
    bool SendKey(int code, bool down) override;

private:
    // The server's key codes that produce one of the virtual key's key symbols.
    const std::vector<uint8_t>& KeyCodesOf(int code);
    void LoadKeyboardMapping();
    // The keys down now by key code; false when the key map cannot be read.
    bool ReadKeymap(std::set<int>& down) const;
    // Adds what the key log holds to the transitions; each key also ends as its last transition
    // says in `down`, when given.
    void TakeKeyEvents(std::set<int>* down = nullptr);

    bool mappingLoaded_ = false;
    std::map<uint32_t, std::vector<uint8_t>> keycodesBySymbol_;
    std::map<int, std::vector<uint8_t>> keycodesByVirtualKey_;
    std::unique_ptr<X11KeyEvents> events_; // null off X11
    KeyTransitionLog transitions_;         // by key code
    bool inPoll_ = false;
    KeyPeriod period_;         // what the poll under way sees
    bool keyMayBeDown_ = true; // a key was down after the previous poll, or may have been
};

// The X key symbols that a Windows virtual-key code stands for (both Ctrl keys for 17, the
// lower-case letter for 65 to 90, ...); empty for a code without a key here.
std::vector<uint32_t> KeySymbolsOfVirtualKey(int code);

} // namespace hotkeys
