#pragma once
// A repeating timer as its users see it: an interval in milliseconds, where writing a value above 0
// (re)starts the timer and 0 stops it, and the routine each tick runs. The document's drawing
// timer and the hotkey watcher's polling timer are both of this kind.

#include <functional>

namespace platform {

class IntervalTimer {
public:
    virtual ~IntervalTimer() = default;
    // Above 0: the timer runs with this interval from now on; 0: it stops.
    virtual void SetInterval(int milliseconds) = 0;
    virtual int Interval() const = 0;
    // The routine each tick runs.
    virtual void SetTick(std::function<void()> tick) = 0;
};

} // namespace platform
