#pragma once
// The window thread's pauses while a door runs, for the benchmarks that drive a window's doors on
// the offscreen platform: the door's steps are run from the event loop as clicks run them, the
// loop turns until what the door makes is there, and a timer beating meanwhile records the longest
// gap between two turns of the loop (a gap shorter than the beat is no pause).

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace bench {

struct Pauses {
    double windowMs = 0; // the longest gap between two turns of the loop
    double totalMs = 0;  // first step to the end
    bool done = false;   // what the door makes was there in time
};

struct PauseBeat {
    int beatMs = 10;      // the timer that sees the loop turn
    int giveUpMs = 60000; // how long a door's work aside is waited for
};

// Runs the steps in turn, each from the event loop as a click runs it, turns the loop until `done`
// holds (a door that works aside) or `beat.giveUpMs` have passed, then runs `then` (the drawing of
// what came in) the same way; gives the longest gap between two turns of the loop meanwhile, as a
// timer beating every `beat.beatMs` sees them.
Pauses LongestPause(const std::vector<std::function<void()>>& steps, const std::function<bool()>& done,
                    const std::vector<std::function<void()>>& then = {}, PauseBeat beat = {});

// The counters "window_ms", "total_ms" and "done" (1 or 0).
void ReportPauses(benchmark::State& state, const Pauses& pauses);

} // namespace bench
