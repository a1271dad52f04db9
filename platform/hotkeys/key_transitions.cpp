/*
 * Keeps the running log of key transitions that periods are cut from. To tell whether every group
 * had a key down at one moment, it replays a period's transitions over the keys down at its start.
 */
#include "platform/hotkeys/key_transitions.h"

#include <algorithm>
#include <utility>

namespace hotkeys {
namespace {

bool AllGroupsDown(const std::set<int>& down, const std::vector<std::vector<int>>& groups) {
    return std::all_of(groups.begin(), groups.end(), [&](const std::vector<int>& group) {
        return std::any_of(group.begin(), group.end(), [&](int key) { return down.count(key) > 0; });
    });
}

void Apply(std::set<int>& down, const KeyTransition& transition) {
    if (transition.Down) {
        down.insert(transition.Key);
    } else {
        down.erase(transition.Key);
    }
}

} // namespace

bool KeyPeriod::DownTogether(const std::vector<std::vector<int>>& groups) const {
    // Checking DownNow first also covers keys set through SetDownNow that no transition shows.
    if (AllGroupsDown(DownNow, groups)) {
        return true;
    }
    // Example: Ctrl down at the start, then F9 down and F9 up. Just after the F9 press both keys
    // are down, so Ctrl+F9 counts although F9 is up now.
    std::set<int> down = DownAtStart;
    for (const KeyTransition& transition : Transitions) {
        Apply(down, transition);
        if (AllGroupsDown(down, groups)) {
            return true;
        }
    }
    return false;
}

void KeyTransitionLog::Add(KeyTransition transition) {
    transitions_.push_back(transition);
    Apply(downNow_, transition);
}

KeyPeriod KeyTransitionLog::TakePeriod() {
    // Braced initialisers run left to right: the period takes the old start set and the
    // transitions, downAtStart_ becomes downNow_, and the period's DownNow is a copy of that same
    // set.
    KeyPeriod period{std::exchange(downAtStart_, downNow_), std::exchange(transitions_, {}), downNow_};
    return period;
}

} // namespace hotkeys
