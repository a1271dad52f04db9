#include "platform/hotkeys/fake_key_state_source.h"

namespace hotkeys {

bool FakeKeyStateSource::SendKey(int code, bool down) {
    sent_.emplace_back(code, down);
    if (down) {
        // CapsLock toggles on its press, as a keyboard's lock key does.
        if (code == kVkCapital && down_.count(code) == 0) {
            capsLock_ = !capsLock_;
        }
        down_.insert(code);
    } else {
        down_.erase(code);
    }
    return true;
}

} // namespace hotkeys
