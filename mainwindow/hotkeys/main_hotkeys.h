#pragma once
// The main window's hotkeys: the program's hotkey table, the watcher MainHotkeys over it and the
// two screenshot combinations. The table is shared with the windows that add hotkeys of their own
// (they make their own watcher over Table()).

#include "document/stage/timer_service.h"
#include "mainwindow/hotkeys/held_hotkeys.h"
#include "platform/hotkeys/hotkey_watcher.h"

#include <memory>

namespace hotkeys {

// What the main window's hotkeys run with. Null or empty members are made here: the X11
// keyboard, a Qt timer, the steady clock. Tests hand in a fake keyboard, a manual timer and a
// clock of their own.
struct MainHotkeyServices {
    std::shared_ptr<KeyStateSource> Keys;
    TimerService* Timer = nullptr;
    TickClock Clock;
    // HotkeyRoutine: takes the screenshot for "截屏" and the window capture for "截窗口".
    HotkeyRoutineFn Routine;
    // Whether a hotkey must wait (HeldHotkeys); null: DocumentWorkUnderWay.
    std::function<bool()> MustWait;
    // What held work waits for after the work (the main window's stage drawn anew); empty: nothing.
    AfterWork Settle;
};

class MainHotkeys {
public:
    explicit MainHotkeys(MainHotkeyServices services);
    ~MainHotkeys();
    MainHotkeys(const MainHotkeys&) = delete;
    MainHotkeys& operator=(const MainHotkeys&) = delete;

    // "CTRL+F9" named "截屏" (starting no watch), then "CTRL+F10" named "截窗口", which starts the
    // watch every 200 ms. Both call the routine with the hotkey's name: once for a press, and
    // held keys again on every tick from 1000 ms after the first call until they are let go.
    // A hotkey pressed while long work, a dialog or a modal window is under way is held and
    // run at the first tick after it ended (HeldHotkeys).
    void RegisterMainHotkeys();

    HotkeyWatcher& Watcher() { return *watcher_; }
    // The work pressed while it had to wait.
    HeldHotkeys& Held() { return held_; }
    const std::shared_ptr<HotkeyTable>& Table() const { return table_; }

private:
    std::unique_ptr<TimerService> ownTimer_;
    HeldHotkeys held_;
    std::unique_ptr<TickThenRun> tickThenRun_; // goes after the watcher that ticks through it
    std::shared_ptr<HotkeyTable> table_;
    std::unique_ptr<HotkeyWatcher> watcher_;
};

} // namespace hotkeys
