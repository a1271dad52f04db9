/*
 * Polls for hotkeys on timer ticks. Each watcher's timer calls the shared table's HotkeyTimerProc,
 * which walks the records between BeginPoll and EndPoll and fires the first record whose
 * combination is down, held back by the repeat interval counted from FirstFiredTick. Watchers add
 * records tagged with their owner number, remove them by name or by owner, and start or stop their
 * own timer. ParseHotkeyCombination turns the text into codes through KeyNameToCode.
 */
#include "platform/hotkeys/hotkey_watcher.h"

#include "platform/hotkeys/key_names.h"

#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <chrono>

namespace hotkeys {

TickClock SteadyTickClock() {
    return [] {
        // 0 means "not held": the count starts at 1.
        using namespace std::chrono;
        return static_cast<int64_t>(
                   duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()) +
               1;
    };
}

HotkeyTable::HotkeyTable(std::shared_ptr<KeyStateSource> keys, TickClock clock)
    : keys_(std::move(keys)), clock_(std::move(clock)) {}

HotkeyRecord* HotkeyTable::Find(const QString& name) {
    for (HotkeyRecord& r : Records) {
        if (r.Name == name) {
            return &r;
        }
    }
    return nullptr;
}

// Resetting FirstFiredTick on release makes the next press fire at once instead of waiting out the
// repeat interval.
int HotkeyTable::AllKeysDown(size_t i) {
    HotkeyRecord& record = Records.at(i);
    if (!keys_->CombinationDown(record.Codes)) {
        record.FirstFiredTick = 0;
        return 0;
    }
    return 1;
}

void HotkeyTable::HotkeyTimerProc() {
    // A routine that opens a dialog runs the event loop, and with it the watch timers: the table
    // is not walked again until it returns.
    if (firing_) {
        return;
    }
    keys_->BeginPoll();
    size_t i = 0;
    // Records after the first one found down are not polled, so their FirstFiredTick stays as it
    // was; earlier records in Records take precedence.
    while (i < Records.size() && AllKeysDown(i) == 0) {
        ++i;
    }
    // The routine reads the keyboard as it is when it runs.
    keys_->EndPoll();
    if (i == Records.size()) {
        return;
    }
    HotkeyRecord& record = Records[i];
    // Example with repeat 500: a first firing at tick 1000 stores 1000, and ticks up to 1499
    // return without firing. From 1500 on, every tick fires until a key is released, because
    // FirstFiredTick is not moved forward.
    if (HotkeyRepeatInterval != 0) {
        const int64_t now = Now();
        if (record.FirstFiredTick == 0) {
            record.FirstFiredTick = now;
        } else if (now - record.FirstFiredTick < HotkeyRepeatInterval) {
            return;
        }
    }
    // The routine may change the table; it runs on copies.
    const HotkeyRoutineFn routine = record.Routine;
    const QString name = record.Name;
    if (routine) {
        firing_ = true;
        routine(name);
        firing_ = false;
    }
}

QString HotkeysNotAvailableMessage() {
    return QStringLiteral("全局热键在此会话中不可用（需要 X11），Ctrl+F9 和 Ctrl+F10 不起作用");
}

std::vector<int> ParseHotkeyCombination(const QString& combination, bool& ok) {
    ok = true;
    if (!combination.contains(u'+')) {
        const int code = KeyNameToCode(combination);
        ok = code != 0;
        return ok ? std::vector<int>{code} : std::vector<int>{};
    }
    const QStringList parts = combination.split(u'+');
    std::vector<int> codes;
    if (parts.size() < 2) {
        return codes;
    }
    // Keys past the third are ignored; an unknown key stays as 0, which is never down.
    for (qsizetype k = 0; k < std::min<qsizetype>(parts.size(), 3); ++k) {
        codes.push_back(KeyNameToCode(parts[k]));
    }
    return codes;
}

HotkeyWatcher::HotkeyWatcher(std::shared_ptr<HotkeyTable> table, platform::IntervalTimer& timer)
    : table_(std::move(table)), timer_(timer), owner_(table_->NewOwner()) {}

HotkeyWatcher::~HotkeyWatcher() {
    StopHotkeyWatch();
    // The timer outlives the watcher, and its tick holds a raw pointer to the table. Clearing the
    // tick keeps a later tick from reaching a table no longer kept alive.
    timer_.SetTick({});
    RemoveHotkey();
}

void HotkeyWatcher::RegisterHotkey(const QString& combination, const QString& name, HotkeyRoutineFn routine,
                                   int start, int interval, int repeat) {
    bool ok = true;
    std::vector<int> codes = ParseHotkeyCombination(combination, ok);
    if (!ok) {
        return;
    }
    // The default routine belongs to this watcher. A given routine becomes the default; a missing
    // one takes the last routine given, which is empty until one is.
    if (!routine) {
        routine = defaultRoutine_;
    } else {
        defaultRoutine_ = routine;
    }
    // A name already in the table is updated in place, whichever watcher owns it. Its owner and
    // FirstFiredTick stay, and start is ignored.
    if (HotkeyRecord* existing = table_->Find(name)) {
        existing->Codes = std::move(codes);
        existing->Routine = std::move(routine);
        return;
    }
    table_->Records.push_back(HotkeyRecord{std::move(codes), std::move(routine), name, 0, owner_});
    if (start == 1) {
        StartHotkeyWatch(interval, repeat);
    }
}

void HotkeyWatcher::RemoveHotkey(const QString& name) {
    auto& records = table_->Records;
    if (!name.isNull()) {
        std::erase_if(records, [&](const HotkeyRecord& r) { return r.Name == name; });
        return;
    }
    std::erase_if(records, [&](const HotkeyRecord& r) { return r.Owner == owner_; });
}

int HotkeyWatcher::HotkeyCount() const {
    return static_cast<int>(table_->Records.size());
}

bool HotkeyWatcher::StartHotkeyWatch(int interval, int repeat) {
    StopHotkeyWatch();
    // The repeat interval is shared by the whole table, so the last start sets it for every
    // watcher, even when this start then fails.
    table_->HotkeyRepeatInterval = repeat;
    if (!table_->Keys().Available()) {
        // Because reported is a function static, the warning appears once per process, whichever
        // watcher triggers it.
        static bool reported = false;
        if (!reported) {
            reported = true;
            qWarning("%s", qUtf8Printable(HotkeysNotAvailableMessage()));
        }
        return false;
    }
    if (interval <= 0) {
        return false;
    }
    timer_.SetTick([table = table_.get()] { table->HotkeyTimerProc(); });
    timer_.SetInterval(interval);
    // StopHotkeyWatch reads a nonzero timerId_ as a running timer.
    timerId_ = timer_.Interval();
    return true;
}

void HotkeyWatcher::StopHotkeyWatch() {
    if (timerId_ != 0) {
        timer_.SetInterval(0);
        timerId_ = 0;
    }
}

} // namespace hotkeys
