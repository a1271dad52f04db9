// The keyboard as the X server reports it to the hotkey watcher: keys pressed through XTest are
// seen whichever window has the focus.
#include "platform/hotkeys/x11_key_state_source.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Holds keys down through XTest and lets them go again, whatever the test's outcome.
struct HeldKeys {
    explicit HeldKeys(hotkeys::KeyStateSource& keys) : keys_(keys) {}
    ~HeldKeys() {
        for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
            keys_.SendKey(*it, false);
        }
    }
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

TEST(HotkeysOnX11, KeyMapShowsKeysSentThroughXTest) {
    hotkeys::X11KeyStateSource keys;
    ASSERT_TRUE(keys.Available());
    EXPECT_FALSE(keys.KeyDown(121));
    {
        HeldKeys held(keys);
        ASSERT_TRUE(held.Press(121));
        EXPECT_TRUE(keys.KeyDown(121));
        EXPECT_FALSE(keys.KeyDown(120));
    }
    EXPECT_FALSE(keys.KeyDown(121));
}

} // namespace
