#pragma once
// Global hotkeys that work while other programs have the focus: they are not registered with the
// system; a watcher polls the keyboard from a timer and, when every key of a registered
// combination is down, calls the routine registered with it. All watchers of the program share one
// HotkeyTable, and every tick of any watcher's timer walks the whole table: the first record whose
// keys are all down fires.
//
// Each record remembers the watcher it was registered through, so that a window that goes away
// takes only its own hotkeys with it.

#include "platform/hotkeys/key_state_source.h"
#include "platform/timer/interval_timer.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace hotkeys {

// The routine a hotkey calls, with the hotkey's name.
using HotkeyRoutineFn = std::function<void(const QString& name)>;
// Milliseconds from a fixed start, never going back.
using TickClock = std::function<int64_t()>;

// A monotonic millisecond clock.
TickClock SteadyTickClock();

struct HotkeyRecord {
    std::vector<int> Codes; // up to 3 virtual-key codes, all of which must be down
    HotkeyRoutineFn Routine;
    QString Name;               // unique within the table
    int64_t FirstFiredTick = 0; // the tick of the first firing while the keys are held; 0 when not held
    int Owner = 0;              // the watcher the record was registered through
};

// The program's one table of hotkeys, with the keyboard and the clock every watcher reads.
class HotkeyTable {
public:
    HotkeyTable(std::shared_ptr<KeyStateSource> keys, TickClock clock = SteadyTickClock());
    HotkeyTable(const HotkeyTable&) = delete;
    HotkeyTable& operator=(const HotkeyTable&) = delete;

    std::vector<HotkeyRecord> Records;
    // Set by every start of a watch: how long a held combination waits before it fires again;
    // 0 fires on every tick.
    int HotkeyRepeatInterval = 0;
    // What key-name parsing did to CapsLock: 0 untouched, 1 switched off, 2 switched on.
    short CapsLockState = 0;

    KeyStateSource& Keys() { return *keys_; }
    int64_t Now() const { return clock_(); }
    // A number for a new watcher, so that records know their owner.
    int NewOwner() { return ++lastOwner_; }
    // The record with this name (compared exactly), or null.
    HotkeyRecord* Find(const QString& name);

    // 1 when every key of record i (from 0) is down, or all were down together since the previous
    // poll; else resets its FirstFiredTick and gives 0. A record without codes counts as down.
    int AllKeysDown(size_t i);
    // One tick of any watcher: fires the first record whose keys are all down, at most once per
    // repeat interval from its first firing (after that on every tick until a key is let go).
    void HotkeyTimerProc();

private:
    std::shared_ptr<KeyStateSource> keys_;
    TickClock clock_;
    int lastOwner_ = 0;
    bool firing_ = false;
};

// The message for a session where global keys cannot be read.
QString HotkeysNotAvailableMessage();

// One window's hotkeys over the shared table. Destroying the watcher stops its timer and removes
// the records registered through it; the other watchers' records stay.
class HotkeyWatcher {
public:
    // `timer` is this watcher's polling timer; it must outlive the watcher.
    HotkeyWatcher(std::shared_ptr<HotkeyTable> table, platform::IntervalTimer& timer);
    ~HotkeyWatcher();
    HotkeyWatcher(const HotkeyWatcher&) = delete;
    HotkeyWatcher& operator=(const HotkeyWatcher&) = delete;

    // Parses the combination ("CTRL+F10": up to three keys joined by "+"; a single key name alone)
    // and adds a record, or replaces the keys and routine of the record with that name (then
    // starting no watch). A routine given becomes the default for later registrations without
    // one. A single unknown key name registers nothing. With start 1 the watch starts with
    // `interval` and `repeat`.
    void RegisterHotkey(const QString& combination, const QString& name, HotkeyRoutineFn routine = {},
                        int start = 0, int interval = 0, int repeat = 0);
    // With a name: removes that record. Without: removes every record registered through this
    // watcher (the other watchers' hotkeys keep working).
    void RemoveHotkey(const QString& name = QString());
    // The records of the whole table.
    int HotkeyCount() const;
    // Restarts this watcher's timer with `interval` ms and sets the shared repeat interval. On a
    // session without global key state it reports that once and starts nothing (false).
    bool StartHotkeyWatch(int interval, int repeat);
    void StopHotkeyWatch();

    // The timer's id: its interval while it runs, 0 when it does not.
    int TimerId() const { return timerId_; }
    HotkeyTable& Table() { return *table_; }

private:
    std::shared_ptr<HotkeyTable> table_;
    platform::IntervalTimer& timer_;
    int owner_ = 0;
    int timerId_ = 0;
    HotkeyRoutineFn defaultRoutine_;
};

// The codes of a combination as RegisterHotkey stores them; empty with `ok` false when a single
// key name is unknown.
std::vector<int> ParseHotkeyCombination(const QString& combination, bool& ok);

} // namespace hotkeys
