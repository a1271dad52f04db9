// The main window's hotkeys: Ctrl+F9 and Ctrl+F10 over the program's one table.
#include "document/stage/document_hold.h"
#include "document/stage/timer_service.h"
#include "mainwindow/hotkeys/main_hotkeys.h"
#include "platform/hotkeys/fake_key_state_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace hotkeys;

constexpr int kF9 = 120;
constexpr int kF10 = 121;

// The main window's hotkeys registered over a fake keyboard, a hand-driven timer and clock, and
// a routine that records the names it is called with.
struct Watched {
    std::shared_ptr<FakeKeyStateSource> keys = std::make_shared<FakeKeyStateSource>();
    ManualTimerService timer;
    int64_t now = 100;
    std::vector<QString> fired;
    bool busy = false; // long work or a dialog under way
    MainHotkeys hotkeys{MainHotkeyServices{keys,
                                           &timer,
                                           [this] { return now; },
                                           [this](const QString& name) { fired.push_back(name); },
                                           [this] { return busy; },
                                           {}}};

    Watched() { hotkeys.RegisterMainHotkeys(); }

    // The next turn of the timer that looks at the keys, 200 ms on.
    void Tick() {
        now += 200;
        timer.Fire();
    }
};

TEST(MainHotkeys, CtrlF9AndCtrlF10CallTheRoutineWithTheirNames) {
    Watched w;
    auto& [keys, timer, now, fired, busy, hotkeys] = w;
    ASSERT_EQ(hotkeys.Table()->Records.size(), 2u);
    EXPECT_EQ(hotkeys.Table()->Records[0].Codes, (std::vector<int>{17, kF9}));
    EXPECT_EQ(hotkeys.Table()->Records[1].Codes, (std::vector<int>{17, kF10}));
    EXPECT_EQ(timer.Interval(), 200);
    EXPECT_EQ(hotkeys.Table()->HotkeyRepeatInterval, 1000);
    keys->Press(17);
    keys->Press(kF9);
    w.Tick();
    keys->Release(kF9);
    keys->Press(kF10);
    w.Tick();
    EXPECT_EQ(fired, (std::vector<QString>{QStringLiteral("截屏"), QStringLiteral("截窗口")}));
}

TEST(MainHotkeys, HeldKeysAddAPictureEveryTickAfterOneSecondAndAShortPressOne) {
    Watched w;
    auto& [keys, timer, now, fired, busy, hotkeys] = w;
    struct Row {
        int key;
        int ticksHeld; // 200 ms each
        size_t pictures;
    };
    // At once, then from 1000 ms after the first on every tick until the keys are let go.
    const Row rows[] = {{kF10, 1, 1}, {kF10, 5, 1}, {kF10, 6, 2}, {kF10, 15, 11}, {kF9, 8, 4}};
    for (const Row& r : rows) {
        fired.clear();
        keys->Press(17);
        keys->Press(r.key);
        for (int tick = 0; tick < r.ticksHeld; ++tick) {
            w.Tick();
        }
        keys->ReleaseAll();
        w.Tick();
        EXPECT_EQ(fired.size(), r.pictures) << r.key << " held for " << r.ticksHeld << " ticks";
    }
}

TEST(MainHotkeys, APressWhileWorkIsUnderWayIsHeldOnceAndRunsAtTheFirstTickAfterIt) {
    Watched w;
    auto& [keys, timer, now, fired, busy, hotkeys] = w;
    busy = true;
    keys->Press(17);
    keys->Press(kF10);
    // Held down for two seconds: it fires again and again, and waits once.
    for (int tick = 0; tick < 10; ++tick) {
        w.Tick();
    }
    keys->Release(kF10);
    keys->Press(kF9);
    w.Tick();
    keys->ReleaseAll();
    w.Tick();
    EXPECT_TRUE(fired.empty());

    busy = false;
    w.Tick();
    EXPECT_EQ(fired, (std::vector<QString>{QStringLiteral("截窗口"), QStringLiteral("截屏")}));
    w.Tick();
    EXPECT_EQ(fired.size(), 2u);
}

// A document held still is being read aside (the save writes its text): a press waits even when
// nothing else would make it.
TEST(MainHotkeys, APressWhileADocumentIsHeldWaitsForTheHoldsEnd) {
    Watched w;
    auto& [keys, timer, now, fired, busy, hotkeys] = w;
    DesignerState document;
    {
        const DocumentHold hold(document);
        keys->Press(17);
        keys->Press(kF9);
        w.Tick();
        keys->ReleaseAll();
        w.Tick();
        EXPECT_TRUE(fired.empty());
    }
    w.Tick();
    EXPECT_EQ(fired, (std::vector<QString>{QStringLiteral("截屏")}));
}

} // namespace
