// The event-loop pause meter of the door benchmarks (see pause_meter.h).
#include "bench/support/pause_meter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace bench {

// Runs a nested event loop: runNext reposts itself through zero-delay single shots, so each step
// gets a loop turn of its own, and turn() before and after each step counts the step's own run
// time as a gap.
Pauses LongestPause(const std::vector<std::function<void()>>& steps, const std::function<bool()>& done,
                    const std::vector<std::function<void()>>& then, PauseBeat beat) {
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    size_t next = 0;
    bool waiting = false; // all steps run, `done` not yet seen
    bool finished = false;
    QEventLoop loop;
    QTimer beater;
    beater.setInterval(beat.beatMs);
    const auto turn = [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    };
    std::function<void()> runNext = [&] {
        turn();
        // The `then` steps only count once `finished` is set; until then, running out of steps
        // sets `waiting` and leaves the beater to poll `done`.
        if (!waiting && next < steps.size() + (finished ? then.size() : 0)) {
            if (next < steps.size())
                steps[next]();
            else
                then[next - steps.size()]();
            ++next;
            turn();
            QTimer::singleShot(0, runNext);
            return;
        }
        if (finished) {
            loop.quit();
            return;
        }
        waiting = true;
    };
    QObject::connect(&beater, &QTimer::timeout, [&] {
        turn();
        // Giving up quits the loop without running `then`, so the result reports not done.
        if (waiting && (done() || clock.elapsed() > beat.giveUpMs)) {
            waiting = false;
            finished = true;
            if (!done())
                loop.quit(); // gave up: nothing to draw
            else
                QTimer::singleShot(0, runNext);
        }
    });
    clock.start();
    beater.start();
    QTimer::singleShot(0, runNext);
    loop.exec();
    Pauses p;
    p.windowMs = static_cast<double>(longest) / 1e6;
    p.totalMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    // Done needs both the finish to have been reached and `done` still to hold at the end.
    p.done = finished && done();
    return p;
}

void ReportPauses(benchmark::State& state, const Pauses& pauses) {
    state.counters["window_ms"] = pauses.windowMs;
    state.counters["total_ms"] = pauses.totalMs;
    state.counters["done"] = pauses.done ? 1 : 0;
}

} // namespace bench
