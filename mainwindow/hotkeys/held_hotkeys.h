#pragma once
// Hotkeys that wait their turn. The watcher's timer also ticks inside the event loops of long
// work (the progress window pumps events while the work runs aside) and of dialogs; a screenshot
// made there would land in the middle of a save (after its text was taken, so the file lacks it)
// or of an open (and be wiped when the draft is applied). So a hotkey pressed while such work, a
// dialog or a modal window is under way is held, and run once it has ended: after the opened
// draft is in place, after the save, so that it changes the document the user then has and
// counts as unsaved. Nothing pressed is dropped; the picture is of the screen when it is taken,
// which no longer shows the program's own progress or message window.

#include "platform/hotkeys/hotkey_watcher.h"
#include "platform/timer/interval_timer.h"

#include <QString>

#include <functional>
#include <vector>

namespace hotkeys {

// True while a hotkey must wait: long work (WorkProgressDialog), a dialog of UiServices or a
// modal window is under way.
bool DocumentWorkUnderWay();

// What held work waits for once the work that held it has ended: the screen showing what the
// work left. The progress window's unmapping and the stage's drawing of the new document come a
// moment after the work's end; a screenshot taken before would show the progress window over the
// old stage.
struct AfterWork {
    // The work has just ended: asks for what Settled waits for (a fresh drawing of the stage).
    std::function<void()> Ended;
    // Whether the screen shows what the work left.
    std::function<bool()> Settled;
};

class HeldHotkeys {
public:
    // `mustWait` null: DocumentWorkUnderWay. While a document is held still (DocumentHold) a
    // hotkey waits whatever `mustWait` says. `afterWork` empty: held work runs as soon as
    // nothing is under way.
    HeldHotkeys(HotkeyRoutineFn routine, std::function<bool()> mustWait, AfterWork afterWork = {});

    // Runs the hotkey's routine now, after any held before it, or holds it while work is under
    // way. A combination held down fires again every tick; while it waits it is held once.
    void Fire(const QString& name);
    // Runs what was held, oldest first, when nothing is under way any more and the screen shows
    // what the work left.
    void RunHeld();
    const std::vector<QString>& Held() const { return held_; }

private:
    // Whether a hotkey may run now; notes the end of work it saw under way.
    bool MayRun();

    HotkeyRoutineFn routine_;
    std::function<bool()> mustWait_;
    AfterWork afterWork_;
    std::vector<QString> held_;
    bool running_ = false;
    bool workSeen_ = false; // work was under way at the last look
    bool settling_ = false; // work ended; the screen does not show it yet
};

// The watcher's timer with a routine run after each of its ticks (there the held hotkeys get
// their turn once the work has ended).
class TickThenRun : public platform::IntervalTimer {
public:
    TickThenRun(platform::IntervalTimer& timer, std::function<void()> after);
    ~TickThenRun() override;
    void SetInterval(int milliseconds) override { timer_.SetInterval(milliseconds); }
    int Interval() const override { return timer_.Interval(); }
    void SetTick(std::function<void()> tick) override;

private:
    platform::IntervalTimer& timer_;
    std::function<void()> after_;
};

} // namespace hotkeys
