#pragma once
// Keys held down through a key-state source that can send them (XTest), let go again whatever the
// test's outcome.

#include "platform/hotkeys/key_state_source.h"

#include <algorithm>
#include <vector>

struct HeldKeys {
    explicit HeldKeys(hotkeys::KeyStateSource& keys) : keys_(keys) {}
    ~HeldKeys() {
        for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
            keys_.SendKey(*it, false);
        }
    }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

    bool Press(int code) {
        held_.push_back(code);
        return keys_.SendKey(code, true);
    }
    void Release(int code) {
        keys_.SendKey(code, false);
        std::erase(held_, code);
    }

private:
    hotkeys::KeyStateSource& keys_;
    std::vector<int> held_;
};
