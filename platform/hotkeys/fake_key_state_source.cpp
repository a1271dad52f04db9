/*
 * Runs the test keyboard over a KeyTransitionLog: Press and Release add transitions, and BeginPoll
 * takes the period since the previous poll. Inside a poll, queries see that period; outside a
 * poll, they see the log's keys down now.
 */
#include "platform/hotkeys/fake_key_state_source.h"

#include <algorithm>
#include <set>

namespace hotkeys {

void FakeKeyStateSource::BeginPoll() {
    period_ = log_.TakePeriod();
    inPoll_ = true;
}

bool FakeKeyStateSource::KeyDown(int code) {
    // During a poll, a key reads as down if it was down when the poll began, even if it has been
    // released since.
    const std::set<int>& down = inPoll_ ? period_.DownNow : log_.DownNow();
    return available_ && down.count(code) > 0;
}

bool FakeKeyStateSource::CombinationDown(const std::vector<int>& codes) {
    if (!available_) {
        return false;
    }
    if (!inPoll_) {
        return std::all_of(codes.begin(), codes.end(), [this](int code) { return KeyDown(code); });
    }
    // Each code is its own group, so DownTogether asks whether all the codes were down at one
    // moment.
    std::vector<std::vector<int>> groups;
    for (int code : codes) {
        groups.push_back({code});
    }
    return period_.DownTogether(groups);
}

void FakeKeyStateSource::ReleaseAll() {
    const std::set<int> down = log_.DownNow();
    for (int code : down) {
        Release(code);
    }
}

bool FakeKeyStateSource::SendKey(int code, bool down) {
    sent_.emplace_back(code, down);
    if (down) {
        // CapsLock toggles on its press, as a keyboard's lock key does.
        if (code == kVkCapital && log_.DownNow().count(code) == 0) {
            capsLock_ = !capsLock_;
        }
        Press(code);
    } else {
        Release(code);
    }
    return true;
}

} // namespace hotkeys
