/*
 * Decides when a hotkey's routine may run. Fire runs it at once or queues its name, and RunHeld
 * drains the queue oldest first; TickThenRun calls RunHeld after each watcher tick. MayRun is the
 * gate both share. It records work seen under way in workSeen_, and on the first free look after
 * that work calls Ended and then waits on Settled through settling_. running_ keeps a routine that
 * pumps events from re-entering either method; names fired meanwhile are queued.
 */
#include "mainwindow/hotkeys/held_hotkeys.h"

#include "document/stage/document_hold.h"
#include "platform/ui/dialog_services.h"
#include "platform/ui/progress/work_progress_dialog.h"

#include <QApplication>
#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

namespace hotkeys {

bool DocumentWorkUnderWay() {
    return platform::WorkProgressDialog::WorkUnderWay() || platform::DialogUnderWay() ||
           QApplication::activeModalWidget() != nullptr;
}

// A null mustWait falls back to DocumentWorkUnderWay, so MayRun can call mustWait_ without
// checking it.
HeldHotkeys::HeldHotkeys(HotkeyRoutineFn routine, std::function<bool()> mustWait, AfterWork afterWork)
    : routine_(std::move(routine)), mustWait_(mustWait ? std::move(mustWait) : DocumentWorkUnderWay),
      afterWork_(std::move(afterWork)) {}

bool HeldHotkeys::MayRun() {
    // A held document is being read aside: nothing may change it, whoever decides the rest.
    if (DocumentHold::AnyHeld() || mustWait_()) {
        workSeen_ = true;
        return false;
    }
    // std::exchange clears workSeen_, so Ended runs once per stretch of work; without a Settled
    // function settling_ is never set and held work runs at the first free look.
    if (std::exchange(workSeen_, false) && afterWork_.Settled) {
        settling_ = true;
        if (afterWork_.Ended) {
            afterWork_.Ended();
        }
    }
    // While settling, every look asks Settled again; settling_ is cleared only by a look that
    // passes, and work starting again returns earlier with it still set.
    if (settling_ && !afterWork_.Settled()) {
        return false;
    }
    settling_ = false;
    return true;
}

void HeldHotkeys::Fire(const QString& name) {
    if (running_ || !MayRun()) {
        // A combination held down fires every tick; while it waits its name is queued only once,
        // so three ticks of F9 during a save leave a single entry.
        if (std::find(held_.begin(), held_.end(), name) == held_.end()) {
            held_.push_back(name);
        }
        return;
    }
    RunHeld();
    // Non-empty here only when MayRun turned false during RunHeld, for example because a held
    // routine began work.
    if (!held_.empty()) {
        held_.push_back(name); // its elders wait again: it waits behind them
        return;
    }
    if (routine_) {
        // running_ is set for the call and restored on return or throw, so Fire and RunHeld
        // reached from events the routine pumps queue instead of running.
        const QScopedValueRollback<bool> running(running_, true);
        routine_(name);
    }
}

void HeldHotkeys::RunHeld() {
    // A routine that shows a message runs the program's events: a hotkey then is held, not run
    // inside it.
    if (running_) {
        return;
    }
    const QScopedValueRollback<bool> running(running_, true);
    // MayRun is asked before each name, so work started by one held routine stops the rest, which
    // stay queued in order.
    while (MayRun() && !held_.empty()) {
        const QString name = held_.front();
        held_.erase(held_.begin());
        if (routine_) {
            routine_(name);
        }
    }
}

TickThenRun::TickThenRun(platform::IntervalTimer& timer, std::function<void()> after)
    : timer_(timer), after_(std::move(after)) {}

TickThenRun::~TickThenRun() {
    // The borrowed timer's tick captures this; clearing it keeps the timer from calling into a
    // destroyed object.
    timer_.SetTick({});
}

void TickThenRun::SetTick(std::function<void()> tick) {
    // An empty tick clears the timer rather than being wrapped, so after_ never follows an empty
    // call.
    if (!tick) {
        timer_.SetTick({});
        return;
    }
    timer_.SetTick([this, tick = std::move(tick)] {
        tick();
        after_();
    });
}

} // namespace hotkeys
