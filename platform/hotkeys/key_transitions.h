#pragma once
// The presses and releases of keys between two polls, in the order they came, over the keys down
// at the previous poll. A poll asks whether the keys of a combination were all down at one moment
// since the previous poll, also when some are up again by now: a quick Ctrl+F9 whose Ctrl went
// down before one poll and whose F9 came and went before the next is still seen whole.
//
// Keys are plain numbers: the X server's key codes, or the codes of a test's keyboard.

#include <set>
#include <vector>

namespace hotkeys {

struct KeyTransition {
    int Key = 0;
    bool Down = false;
};

// What one poll sees of the keyboard since the previous poll.
struct KeyPeriod {
    std::set<int> DownAtStart; // as the previous poll left them
    std::vector<KeyTransition> Transitions;
    std::set<int> DownNow;

    // Whether, for every group, a key of that group was down, all groups at one moment after the
    // previous poll: just after one of the transitions, or now. A moment before the first
    // transition belongs to the previous poll, which saw it already. No groups: true; an empty
    // group: never.
    bool DownTogether(const std::vector<std::vector<int>>& groups) const;
};

class KeyTransitionLog {
public:
    void Add(KeyTransition transition);
    // The keys the keyboard itself reports down now, where they may differ from the transitions
    // seen (keys held before the log began, transitions the log missed).
    void SetDownNow(std::set<int> keys) { downNow_ = std::move(keys); }
    const std::set<int>& DownNow() const { return downNow_; }
    // No transition since the previous period was taken.
    bool Empty() const { return transitions_.empty(); }
    // The period since the previous call; the next one starts from the keys down now.
    KeyPeriod TakePeriod();

private:
    std::set<int> downAtStart_;
    std::vector<KeyTransition> transitions_;
    std::set<int> downNow_;
};

} // namespace hotkeys
