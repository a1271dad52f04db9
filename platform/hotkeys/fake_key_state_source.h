#pragma once
// A keyboard for tests: keys are down while the test holds them or for the one poll after a tap; sent keys
// are recorded and, for CapsLock, switch its state as a real keyboard would.

#include "platform/hotkeys/key_state_source.h"

#include <set>
#include <utility>
#include <vector>

namespace hotkeys {

class FakeKeyStateSource : public KeyStateSource {
public:
    explicit FakeKeyStateSource(bool available = true) : available_(available) {}

    bool Available() const override { return available_; }
    void BeginPoll() override { tappedSincePoll_ = std::exchange(taps_, {}); }
    bool KeyDown(int code) override {
        return available_ && (down_.count(code) > 0 || tappedSincePoll_.count(code) > 0);
    }
    bool CapsLockOn() override { return capsLock_; }
    bool SendKey(int code, bool down) override;

    void Press(int code) { down_.insert(code); }
    void Release(int code) { down_.erase(code); }
    void ReleaseAll() { down_.clear(); }
    // A press and release between two polls: the next poll sees the key down, the one after not.
    void Tap(int code) { taps_.insert(code); }
    void SetCapsLock(bool on) { capsLock_ = on; }
    // Every key sent, in order: (code, down).
    const std::vector<std::pair<int, bool>>& Sent() const { return sent_; }

private:
    bool available_ = true;
    bool capsLock_ = false;
    std::set<int> down_;
    std::set<int> taps_;
    std::set<int> tappedSincePoll_;
    std::vector<std::pair<int, bool>> sent_;
};

} // namespace hotkeys
