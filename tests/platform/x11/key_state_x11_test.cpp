// The keyboard as the X server reports it to the hotkey watcher: keys pressed through XTest are
// seen whichever window has the focus, also when they were let go before the next poll.
#include "platform/hotkeys/hotkey_watcher.h"
#include "platform/hotkeys/x11_key_events.h"
#include "platform/hotkeys/x11_key_state_source.h"
#include "platform/x11/x11_connection.h"
#include "support/held_keys.h"

#include <QRasterWindow>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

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

// How many requests `work` sends on the program's X connection: the sequence numbers of two
// requests around it, less one.
template <class Work> unsigned RequestsDuring(Work work) {
    xcb_connection_t* c = platform::x11::Connection();
    const xcb_get_input_focus_cookie_t before = xcb_get_input_focus(c);
    work();
    const xcb_get_input_focus_cookie_t after = xcb_get_input_focus(c);
    xcb_discard_reply(c, before.sequence);
    xcb_discard_reply(c, after.sequence);
    return after.sequence - before.sequence - 1;
}

// One poll of Ctrl+F10 as the watcher makes it: whether both keys read as down.
bool PollCtrlF10(hotkeys::KeyStateSource& keys) {
    keys.BeginPoll();
    const bool down = keys.CombinationDown({17, 121});
    keys.EndPoll();
    return down;
}

TEST(HotkeysOnX11, APollAtRestAsksTheServerNothing) {
    ASSERT_TRUE(hotkeys::X11KeyEvents().SeesEveryPress()) << "the X server lacks XInput 2.1";
    hotkeys::X11KeyStateSource keys;
    ASSERT_TRUE(keys.Available());
    // The first poll reads the keyboard's mapping and the key map: keys may have been down
    // before the log began.
    EXPECT_EQ(RequestsDuring([&] { EXPECT_FALSE(PollCtrlF10(keys)); }), 2u);
    EXPECT_EQ(RequestsDuring([&] { EXPECT_FALSE(PollCtrlF10(keys)); }), 0u);
    {
        HeldKeys held(keys);
        ASSERT_TRUE(held.Press(17));
        ASSERT_TRUE(held.Press(121));
        QTest::qWait(50); // the raw events reach the log's own connection
        // One read of the key map serves every key of the poll; keys held on stay down.
        for (int poll = 0; poll < 3; ++poll) {
            EXPECT_EQ(RequestsDuring([&] { EXPECT_TRUE(PollCtrlF10(keys)); }), 1u) << poll;
        }
    }
    // The poll after the release reads the key map once more and finds every key up.
    EXPECT_EQ(RequestsDuring([&] { EXPECT_FALSE(PollCtrlF10(keys)); }), 1u);
    EXPECT_EQ(RequestsDuring([&] { EXPECT_FALSE(PollCtrlF10(keys)); }), 0u);
    // Outside a poll a key is read from the server as it is now.
    EXPECT_EQ(RequestsDuring([&] { EXPECT_FALSE(keys.KeyDown(121)); }), 1u);
}

// The watcher's polling timer on the event loop, as the program runs it.
class QtPollTimer : public platform::IntervalTimer {
public:
    QtPollTimer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (tick_) {
                tick_();
            }
        });
    }
    void SetInterval(int milliseconds) override {
        if (milliseconds > 0) {
            timer_.start(milliseconds);
        } else {
            timer_.stop();
        }
    }
    int Interval() const override { return timer_.isActive() ? timer_.interval() : 0; }
    void SetTick(std::function<void()> tick) override { tick_ = std::move(tick); }

private:
    QTimer timer_;
    std::function<void()> tick_;
};

// Ctrl+F10 pressed and let go within 20 ms, as a quick hand does.
void TapCtrlF10(hotkeys::KeyStateSource& keys) {
    HeldKeys held(keys);
    ASSERT_TRUE(held.Press(17));
    ASSERT_TRUE(held.Press(121));
    QTest::qWait(20);
}

TEST(HotkeysOnX11, APressShorterThanThePollingIntervalFiresOnce) {
    // Another window has the focus while the keys are pressed.
    QRasterWindow other;
    other.setGeometry(100, 100, 200, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    auto keys = std::make_shared<hotkeys::X11KeyStateSource>();
    ASSERT_TRUE(keys->Available());
    auto table = std::make_shared<hotkeys::HotkeyTable>(keys);
    QtPollTimer timer;
    hotkeys::HotkeyWatcher watcher(table, timer);
    int fired = 0;
    watcher.RegisterHotkey(
        QStringLiteral("CTRL+F10"), QStringLiteral("截窗口"), [&](const QString&) { ++fired; }, 1, 200, 1000);
    ASSERT_EQ(watcher.TimerId(), 200);
    for (int press = 1; press <= 3; ++press) {
        TapCtrlF10(*keys);
        QTest::qWait(500); // two polls: the first sees the press, the second nothing
        EXPECT_EQ(fired, press);
    }
    // Ctrl or F10 alone fires nothing.
    {
        HeldKeys held(*keys);
        ASSERT_TRUE(held.Press(121));
        QTest::qWait(20);
    }
    QTest::qWait(450);
    EXPECT_EQ(fired, 3);
}

// A quick Ctrl+F9 whatever the moment the watcher polls: each press and release sent through
// XTest, in the orders a hand presses them, with one poll after any number of them. Every poll
// is made by hand, so the phases do not hang on timers. The hotkey repeats on every poll while
// held: a combination counted twice would show as a second firing.
TEST(HotkeysOnX11, AQuickCombinationIsSeenWhateverThePhaseOfThePoll) {
    struct Step {
        int code;
        bool down;
    };
    const std::vector<std::vector<Step>> orders = {
        {{17, true}, {120, true}, {120, false}, {17, false}},
        {{17, true}, {120, true}, {17, false}, {120, false}},
    };
    auto keys = std::make_shared<hotkeys::X11KeyStateSource>();
    ASSERT_TRUE(keys->Available());
    auto table = std::make_shared<hotkeys::HotkeyTable>(keys);
    table->HotkeyRepeatInterval = 0;
    QtPollTimer timer; // never started: the test polls
    hotkeys::HotkeyWatcher watcher(table, timer);
    int fired = 0;
    watcher.RegisterHotkey(QStringLiteral("CTRL+F9"), QStringLiteral("截屏"),
                           [&](const QString&) { ++fired; });
    for (size_t order = 0; order < orders.size(); ++order) {
        for (size_t phase = 0; phase <= orders[order].size(); ++phase) {
            fired = 0;
            table->HotkeyTimerProc();
            {
                HeldKeys held(*keys);
                for (size_t step = 0; step < orders[order].size(); ++step) {
                    if (step == phase) {
                        table->HotkeyTimerProc();
                    }
                    const Step& s = orders[order][step];
                    if (s.down) {
                        ASSERT_TRUE(held.Press(s.code));
                    } else {
                        held.Release(s.code);
                    }
                }
            }
            table->HotkeyTimerProc();
            table->HotkeyTimerProc();
            EXPECT_EQ(fired, 1) << "order " << order << ", poll after " << phase << " steps";
        }
    }
    // Ctrl let go before F9 goes down is no Ctrl+F9, whenever the polls come.
    for (size_t phase = 0; phase <= 4; ++phase) {
        fired = 0;
        HeldKeys held(*keys);
        const Step steps[] = {{17, true}, {17, false}, {120, true}, {120, false}};
        for (size_t step = 0; step < 4; ++step) {
            if (step == phase) {
                table->HotkeyTimerProc();
            }
            if (steps[step].down) {
                ASSERT_TRUE(held.Press(steps[step].code));
            } else {
                held.Release(steps[step].code);
            }
        }
        table->HotkeyTimerProc();
        EXPECT_EQ(fired, 0) << "poll after " << phase << " steps";
    }
}

} // namespace
