// The hotkey watcher: key names both ways, parsing of combinations, firing, holding and repeating
// with a fake keyboard and a fake clock, and the records of two windows over one table.
#include "platform/hotkeys/fake_key_state_source.h"
#include "platform/hotkeys/hotkey_watcher.h"
#include "platform/hotkeys/key_names.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace hotkeys;

// A polling timer that ticks only when the test says so.
class ManualPollTimer : public platform::IntervalTimer {
public:
    void SetInterval(int milliseconds) override { interval_ = milliseconds < 0 ? 0 : milliseconds; }
    int Interval() const override { return interval_; }
    void SetTick(std::function<void()> tick) override { tick_ = std::move(tick); }
    bool Fire() {
        if (interval_ <= 0 || !tick_) {
            return false;
        }
        tick_();
        return true;
    }

private:
    int interval_ = 0;
    std::function<void()> tick_;
};

constexpr int kF9 = 120;
constexpr int kF10 = 121;

TEST(KeyNames, ForwardCodesAndDescriptions) {
    struct Row {
        const char* name;
        int code;
        const char* description; // what the description becomes; "-" when left alone
    };
    const Row rows[] = {
        {"Ctrl", 17, "-"},       {"CTRL", 17, "-"},   {"ctrl", 17, "-"},     {"F1", 112, "-"},
        {"F10", 121, "-"},       {"f12", 123, "-"},   {"A", 65, "大写"},     {"a", 65, "小写"},
        {"z", 90, "小写"},       {"5", 53, "-"},      {"!", 49, "上档"},     {"！", 49, "上档"},
        {"~", 192, "上档"},      {"\"", 222, "上档"}, {"“", 222, "上档"},    {"”", 222, "上档"},
        {"+", 187, "上档"},      {"回车键", 13, "-"}, {"退格键", 8, "-"},    {"空格键", 32, "-"},
        {"空", 32, "-"},         {" ", 32, "-"},      {",", 188, "-"},       {"，", 188, "-"},
        {"：", 186, "-"},        {";", 186, "-"},     {"←", 37, "-"},        {"left", 37, "-"},
        {"Num+", 107, "-"},      {"num.", 110, "-"},  {"NumEnter", 13, "-"}, {"删除键", 46, "-"},
        {"开始菜单键", 92, "-"}, {"\\", 220, "-"},    {"’", 222, "-"},       {"·", 192, "-"},
        {"nosuch", 0, "-"},      {"F13", 0, "-"},     {"", 0, "-"},          {"Ctrl ", 0, "-"},
    };
    for (const Row& r : rows) {
        QString description = QStringLiteral("-");
        EXPECT_EQ(KeyNameToCode(QString::fromUtf8(r.name), false, &description), r.code) << r.name;
        EXPECT_EQ(description, QString::fromUtf8(r.description)) << r.name;
    }
}

TEST(KeyNames, ReverseGivesTheFirstNameOfACode) {
    struct Row {
        const char* code;
        int result;
        const char* name;
    };
    const Row rows[] = {
        {"17", 1, "Ctrl"},
        {"121", 1, "F10"},
        {"65", 1, "A"},
        {"48", 1, "0"},
        {"13", 1, "Enter"},
        {"8", 1, "Backspace"},
        {"32", 1, "空格键"},
        {"188", 1, ","},
        {"186", 1, ";"},
        {"222", 1, "'"},
        {"106", 1, "Num*"},
        {"37", 1, "左移"},
        // Shifted keys are not found by their plain code; codes without a key are not found.
        {"47", 0, "-"},
        {"250", 0, "-"},
        {"x", 0, "-"},
    };
    for (const Row& r : rows) {
        QString description = QStringLiteral("-");
        EXPECT_EQ(KeyNameToCode(QString::fromUtf8(r.code), true, &description), r.result) << r.code;
        EXPECT_EQ(description, QString::fromUtf8(r.name)) << r.code;
    }
}

TEST(KeyNames, EveryTableNameReadsBackToItsCode) {
    // Forward and reverse agree over the whole table: the reverse name of a plain code is a name
    // that reads forward to that code.
    for (int code = 1; code < 256; ++code) {
        QString name;
        if (KeyNameToCode(QString::number(code), true, &name) == 1) {
            EXPECT_EQ(KeyNameToCode(name), code) << code << " " << name.toStdString();
        }
    }
}

TEST(KeyNames, LettersSwitchCapsLockToTheirCase) {
    FakeKeyStateSource keys;
    short state = 0;
    const CapsLockControl control{keys, state};
    // CapsLock off and untouched: an upper-case letter switches it on.
    EXPECT_EQ(KeyNameToCode(QStringLiteral("A"), false, nullptr, &control), 65);
    EXPECT_EQ(state, 2);
    EXPECT_TRUE(keys.CapsLockOn());
    ASSERT_EQ(keys.Sent().size(), 2u);
    EXPECT_EQ(keys.Sent()[0], std::make_pair(20, true));
    EXPECT_EQ(keys.Sent()[1], std::make_pair(20, false));
    // Another upper-case letter leaves it; a lower-case one switches it off.
    KeyNameToCode(QStringLiteral("B"), false, nullptr, &control);
    EXPECT_EQ(keys.Sent().size(), 2u);
    KeyNameToCode(QStringLiteral("b"), false, nullptr, &control);
    EXPECT_EQ(state, 1);
    EXPECT_FALSE(keys.CapsLockOn());
    EXPECT_EQ(keys.Sent().size(), 4u);
    // Without the control nothing is sent.
    KeyNameToCode(QStringLiteral("C"));
    EXPECT_EQ(keys.Sent().size(), 4u);
}

TEST(HotkeyCombinations, ParseUpToThreeKeys) {
    struct Row {
        const char* combination;
        bool ok;
        std::vector<int> codes;
    };
    const Row rows[] = {
        {"CTRL+F9", true, {17, 120}},
        {"ctrl+f9", true, {17, 120}},
        {"Ctrl+Alt+Shift+F1", true, {17, 18, 16}},
        {"F1", true, {112}},
        {"Ctrl+nosuch", true, {17, 0}},
        {"nosuch", false, {}},
    };
    for (const Row& r : rows) {
        bool ok = false;
        EXPECT_EQ(ParseHotkeyCombination(QString::fromUtf8(r.combination), ok), r.codes) << r.combination;
        EXPECT_EQ(ok, r.ok) << r.combination;
    }
}

// One table over a fake keyboard and a clock the test moves.
struct WatchFixture {
    std::shared_ptr<FakeKeyStateSource> keys = std::make_shared<FakeKeyStateSource>();
    int64_t now = 5000;
    std::shared_ptr<HotkeyTable> table = std::make_shared<HotkeyTable>(keys, [this] { return now; });
    std::vector<QString> fired;
    HotkeyRoutineFn record = [this](const QString& name) {
        fired.push_back(name);
    };

    // Moves the clock by `ms` and runs one tick of `timer`.
    void Tick(ManualPollTimer& timer, int ms) {
        now += ms;
        timer.Fire();
    }
};

TEST(HotkeyWatcher, HeldCombinationFiresAtOnceThenAfterTheRepeatIntervalOnEveryTick) {
    WatchFixture f;
    ManualPollTimer timer;
    HotkeyWatcher watcher(f.table, timer);
    watcher.RegisterHotkey(QStringLiteral("CTRL+F10"), QStringLiteral("截窗口"), f.record, 1, 200, 1000);
    EXPECT_EQ(timer.Interval(), 200);
    EXPECT_NE(watcher.TimerId(), 0);

    f.Tick(timer, 200);
    EXPECT_TRUE(f.fired.empty());
    f.keys->Press(17);
    f.Tick(timer, 200);
    EXPECT_TRUE(f.fired.empty()) << "Ctrl alone";
    f.keys->Press(kF10);
    f.Tick(timer, 200); // first firing at once
    ASSERT_EQ(f.fired.size(), 1u);
    EXPECT_EQ(f.fired[0], QStringLiteral("截窗口"));
    for (int i = 0; i < 4; ++i) {
        f.Tick(timer, 200); // 200 .. 800 ms after the first firing
    }
    EXPECT_EQ(f.fired.size(), 1u);
    f.Tick(timer, 200); // 1000 ms
    EXPECT_EQ(f.fired.size(), 2u);
    f.Tick(timer, 200); // from then on every tick
    f.Tick(timer, 200);
    EXPECT_EQ(f.fired.size(), 4u);
    // Letting go resets the hold: the next press fires at once, then waits again.
    f.keys->Release(kF10);
    f.Tick(timer, 200);
    f.keys->Press(kF10);
    f.Tick(timer, 200);
    EXPECT_EQ(f.fired.size(), 5u);
    f.Tick(timer, 200);
    EXPECT_EQ(f.fired.size(), 5u);
}

TEST(HotkeyWatcher, AQuickPressFiresOnceWhereverThePollFallsAndKeysUpInTurnNever) {
    struct Step {
        int code;
        bool down;
    };
    struct Row {
        std::vector<Step> steps; // a hand's presses and releases, with one poll among them
        size_t firings;
    };
    const Row rows[] = {
        {{{17, true}, {kF10, true}, {kF10, false}, {17, false}}, 1},
        {{{17, true}, {kF10, true}, {17, false}, {kF10, false}}, 1},
        {{{kF10, true}, {17, true}, {kF10, false}, {17, false}}, 1},
        // Never down together.
        {{{17, true}, {17, false}, {kF10, true}, {kF10, false}}, 0},
        {{{kF10, true}, {kF10, false}, {17, true}, {17, false}}, 0},
    };
    for (size_t row = 0; row < std::size(rows); ++row) {
        const std::vector<Step>& steps = rows[row].steps;
        // One poll after any number of the steps; repeat 0, so that a combination counted at two
        // polls would fire twice.
        for (size_t phase = 0; phase <= steps.size(); ++phase) {
            WatchFixture f;
            ManualPollTimer timer;
            HotkeyWatcher watcher(f.table, timer);
            watcher.RegisterHotkey(QStringLiteral("CTRL+F10"), QStringLiteral("截窗口"), f.record, 1, 200, 0);
            for (size_t step = 0; step < steps.size(); ++step) {
                if (step == phase) {
                    f.Tick(timer, 200);
                }
                steps[step].down ? f.keys->Press(steps[step].code) : f.keys->Release(steps[step].code);
            }
            f.Tick(timer, 200);
            f.Tick(timer, 200);
            EXPECT_EQ(f.fired.size(), rows[row].firings)
                << "row " << row << ", poll after " << phase << " steps";
        }
    }
}

TEST(HotkeyWatcher, KeysHeldAcrossAPollCountOnceWhenLetGoAndAgainWhenPressedAfresh) {
    WatchFixture f;
    ManualPollTimer timer;
    HotkeyWatcher watcher(f.table, timer);
    watcher.RegisterHotkey(QStringLiteral("CTRL+F10"), QStringLiteral("截窗口"), f.record, 1, 200, 0);
    // Ctrl held throughout, F10 tapped twice between two polls and once more after the next.
    f.keys->Press(17);
    f.Tick(timer, 200);
    f.keys->Tap(kF10);
    f.keys->Tap(kF10);
    f.Tick(timer, 200);
    EXPECT_EQ(f.fired.size(), 1u);
    f.keys->Tap(kF10);
    f.Tick(timer, 200);
    EXPECT_EQ(f.fired.size(), 2u);
    // Held over a poll, then let go: the poll after the release finds nothing new.
    f.keys->Press(kF10);
    f.Tick(timer, 200);
    EXPECT_EQ(f.fired.size(), 3u);
    f.keys->Release(kF10);
    f.keys->Release(17);
    f.Tick(timer, 200);
    EXPECT_EQ(f.fired.size(), 3u);
    // Let go and pressed again between two polls: down together again after the release.
    f.keys->Press(17);
    f.keys->Press(kF10);
    f.Tick(timer, 200);
    f.keys->Release(kF10);
    f.keys->Press(kF10);
    f.keys->Release(kF10);
    f.Tick(timer, 200);
    EXPECT_EQ(f.fired.size(), 5u);
}

TEST(HotkeyWatcher, RepeatZeroFiresOnEveryTick) {
    WatchFixture f;
    ManualPollTimer timer;
    HotkeyWatcher watcher(f.table, timer);
    watcher.RegisterHotkey(QStringLiteral("F5"), QStringLiteral("录制"), f.record, 1, 50, 0);
    f.keys->Press(116);
    for (int i = 0; i < 3; ++i) {
        f.Tick(timer, 50);
    }
    EXPECT_EQ(f.fired.size(), 3u);
}

TEST(HotkeyWatcher, TheFirstRegisteredOfTwoHeldCombinationsFires) {
    WatchFixture f;
    ManualPollTimer timer;
    HotkeyWatcher watcher(f.table, timer);
    watcher.RegisterHotkey(QStringLiteral("CTRL+F9"), QStringLiteral("截屏"), f.record);
    watcher.RegisterHotkey(QStringLiteral("CTRL+F10"), QStringLiteral("截窗口"), {}, 1, 200, 1000);
    f.keys->Press(17);
    f.keys->Press(kF9);
    f.keys->Press(kF10);
    f.Tick(timer, 200);
    ASSERT_EQ(f.fired.size(), 1u);
    EXPECT_EQ(f.fired[0], QStringLiteral("截屏")) << "the routine given first is the default of the second";
    f.keys->Release(kF9);
    f.Tick(timer, 200);
    ASSERT_EQ(f.fired.size(), 2u);
    EXPECT_EQ(f.fired[1], QStringLiteral("截窗口"));
}

TEST(HotkeyWatcher, RegisteringANameAgainReplacesItsKeysAndStartsNoWatch) {
    WatchFixture f;
    ManualPollTimer timer;
    HotkeyWatcher watcher(f.table, timer);
    watcher.RegisterHotkey(QStringLiteral("CTRL+F9"), QStringLiteral("截屏"), f.record);
    std::vector<QString> other;
    watcher.RegisterHotkey(
        QStringLiteral("Alt+F9"), QStringLiteral("截屏"), [&](const QString& name) { other.push_back(name); },
        1, 200, 0);
    EXPECT_EQ(watcher.HotkeyCount(), 1);
    EXPECT_EQ(timer.Interval(), 0);
    EXPECT_EQ(f.table->Records[0].Codes, (std::vector<int>{18, 120}));
    // An unknown single key registers nothing; an unknown key in a combination never fires.
    watcher.RegisterHotkey(QStringLiteral("nosuch"), QStringLiteral("x"));
    EXPECT_EQ(watcher.HotkeyCount(), 1);
    watcher.RegisterHotkey(QStringLiteral("F8+nosuch"), QStringLiteral("y"), {}, 1, 100, 0);
    EXPECT_EQ(watcher.HotkeyCount(), 2);
    f.keys->Press(119);
    f.Tick(timer, 100);
    EXPECT_TRUE(other.empty());
    f.keys->Press(18);
    f.keys->Press(kF9);
    f.Tick(timer, 100);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_TRUE(f.fired.empty());
}

TEST(HotkeyWatcher, RoutineThatRunsTheEventLoopIsNotFiredAgainInside) {
    WatchFixture f;
    ManualPollTimer timer;
    HotkeyWatcher watcher(f.table, timer);
    int calls = 0;
    watcher.RegisterHotkey(
        QStringLiteral("F12"), QStringLiteral("坐标确定"),
        [&](const QString&) {
            ++calls;
            // A dialog's event loop lets the watch timer tick meanwhile.
            f.Tick(timer, 50);
        },
        1, 50, 0);
    f.keys->Press(123);
    f.Tick(timer, 50);
    EXPECT_EQ(calls, 1);
}

TEST(HotkeyWatcher, RemovingTheRemoversRecordsLeavesTheMainWindowsWorking) {
    WatchFixture f;
    ManualPollTimer mainTimer;
    HotkeyWatcher mainHotkeys(f.table, mainTimer);
    mainHotkeys.RegisterHotkey(QStringLiteral("CTRL+F9"), QStringLiteral("截屏"), f.record);
    mainHotkeys.RegisterHotkey(QStringLiteral("CTRL+F10"), QStringLiteral("截窗口"), f.record, 1, 200, 1000);
    {
        ManualPollTimer removerTimer;
        HotkeyWatcher removerHotkeys(f.table, removerTimer);
        std::vector<QString> removerFired;
        HotkeyRoutineFn remover = [&](const QString& name) {
            removerFired.push_back(name);
        };
        removerHotkeys.RegisterHotkey(QStringLiteral("F8"), QStringLiteral("取图片左"), remover);
        removerHotkeys.RegisterHotkey(QStringLiteral("F5"), QStringLiteral("录制"));
        removerHotkeys.RegisterHotkey(QStringLiteral("F12"), QStringLiteral("坐标确定"));
        removerHotkeys.RegisterHotkey(QStringLiteral("F9"), QStringLiteral("取图片右"), {}, 1, 50, 1000);
        EXPECT_EQ(mainHotkeys.HotkeyCount(), 6);
        EXPECT_EQ(removerTimer.Interval(), 50);
        // Both timers poll the one table.
        f.keys->Press(116);
        f.Tick(mainTimer, 200);
        ASSERT_EQ(removerFired.size(), 1u);
        EXPECT_EQ(removerFired[0], QStringLiteral("录制"));
        f.keys->ReleaseAll();

        // Closing the remover removes its own records only.
        removerHotkeys.RemoveHotkey();
        EXPECT_EQ(mainHotkeys.HotkeyCount(), 2);
        EXPECT_EQ(f.table->Records[0].Name, QStringLiteral("截屏"));
        EXPECT_EQ(f.table->Records[1].Name, QStringLiteral("截窗口"));
        removerHotkeys.RegisterHotkey(QStringLiteral("F8"), QStringLiteral("取图片左"), remover);
    }
    // A watcher that goes away takes its records and its timer with it.
    EXPECT_EQ(mainHotkeys.HotkeyCount(), 2);
    f.keys->Press(17);
    f.keys->Press(kF9);
    f.Tick(mainTimer, 200);
    f.keys->Release(kF9);
    f.keys->Press(kF10);
    f.Tick(mainTimer, 200);
    EXPECT_EQ(f.fired, (std::vector<QString>{QStringLiteral("截屏"), QStringLiteral("截窗口")}));
    // A named removal takes that record only.
    mainHotkeys.RemoveHotkey(QStringLiteral("截屏"));
    EXPECT_EQ(mainHotkeys.HotkeyCount(), 1);
}

TEST(HotkeyWatcher, WithoutGlobalKeyStateNoWatchStarts) {
    auto keys = std::make_shared<FakeKeyStateSource>(false);
    auto table = std::make_shared<HotkeyTable>(keys, [] { return int64_t{1}; });
    ManualPollTimer timer;
    HotkeyWatcher watcher(table, timer);
    EXPECT_FALSE(watcher.StartHotkeyWatch(200, 1000));
    watcher.RegisterHotkey(QStringLiteral("CTRL+F10"), QStringLiteral("截窗口"), {}, 1, 200, 1000);
    EXPECT_EQ(timer.Interval(), 0);
    EXPECT_EQ(watcher.TimerId(), 0);
    EXPECT_EQ(watcher.HotkeyCount(), 1);
}

} // namespace
