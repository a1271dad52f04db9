#pragma once
// When the next frame of a playback is due. Frames are due on a steady clock at start + n ×
// period, so the time a tick spends drawing, and a timer that fires late, never add up: each
// wait is measured to the next frame's own moment, not from the end of the last tick.

#include <cstdint>

class FrameSchedule {
public:
    // Lateness past which a stall is not caught up (microseconds).
    static constexpr double kLongStallUs = 500000.0;

    // The frame shown at `nowUs` (a steady clock in microseconds) is frame 0; one frame follows
    // every `periodMs`.
    void Start(std::int64_t nowUs, double periodMs);
    // Forgets the start: the next FrameShown starts the schedule.
    void Reset() { started_ = false; }

    // The next frame was shown at `shownUs` (the first after a Reset starts the schedule
    // there): the whole milliseconds to wait from `nowUs` (after the showing's own work) until
    // the frame after it is due, at least 1 (a timer interval of 0 would stop the timer). After
    // a short stall the frames catch up with the clock (and the sound) at up to twice their
    // rate, never rushed through at once; a frame shown more than half a second and more than a
    // period after its moment (the program was held up, or paused in a debugger) starts the
    // schedule again from there.
    int FrameShown(std::int64_t shownUs, std::int64_t nowUs, double periodMs);

private:
    bool started_ = false;
    std::int64_t startUs_ = 0;
    double periodUs_ = 0.0;
    std::int64_t shown_ = 0; // index of the frame shown last
};
