#pragma once
// A keyboard for tests: the test presses and lets go keys in the order it chooses between polls,
// and each poll sees them as the X11 keyboard with its key log does. Sent keys are recorded and,
// for CapsLock, switch its state as a real keyboard would.

#include "platform/hotkeys/key_state_source.h"
#include "platform/hotkeys/key_transitions.h"

#include <utility>
#include <vector>

namespace hotkeys {

class FakeKeyStateSource : public KeyStateSource {
public:
    explicit FakeKeyStateSource(bool available = true) : available_(available) {}

    bool Available() const override { return available_; }
    void BeginPoll() override;
    void EndPoll() override { inPoll_ = false; }
    bool KeyDown(int code) override;
    bool CombinationDown(const std::vector<int>& codes) override;
    bool CapsLockOn() override { return capsLock_; }
    bool SendKey(int code, bool down) override;

    void Press(int code) { log_.Add({code, true}); }
    void Release(int code) { log_.Add({code, false}); }
    void ReleaseAll();
    // A press and release between two polls.
    void Tap(int code) {
        Press(code);
        Release(code);
    }
    void SetCapsLock(bool on) { capsLock_ = on; }
    // Every key sent, in order: (code, down).
    const std::vector<std::pair<int, bool>>& Sent() const { return sent_; }

private:
    bool available_ = true;
    bool capsLock_ = false;
    KeyTransitionLog log_;
    bool inPoll_ = false;
    KeyPeriod period_; // what the poll under way sees
    std::vector<std::pair<int, bool>> sent_;
};

} // namespace hotkeys
