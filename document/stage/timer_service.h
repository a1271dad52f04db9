#pragma once
// The drawing timer as the document sees it: an interval in milliseconds, where writing a value
// above 0 (re)starts the timer and 0 stops it, and the steady clock that playback schedules its
// frames by. The main window's timer is a QtTimerService; the tests drive a ManualTimerService
// (and its clock) by hand.

#include "platform/timer/interval_timer.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

class QTimer;

class TimerService : public platform::IntervalTimer {
public:
    // A steady clock in microseconds (it never jumps with the wall clock).
    virtual std::int64_t NowMicroseconds() const = 0;
};

// The process's steady clock in microseconds.
std::int64_t SteadyMicroseconds();

// Over a QTimer on the calling thread's event loop. Precise by default (a coarse timer may fire
// 5% off); a coarse one falls on the same 25 ms boundaries as the program's other coarse timers,
// so that timers ticking at rest wake the program together.
class QtTimerService : public TimerService {
public:
    explicit QtTimerService(Qt::TimerType type = Qt::PreciseTimer);
    ~QtTimerService() override;
    void SetInterval(int milliseconds) override;
    int Interval() const override;
    void SetTick(std::function<void()> tick) override;
    std::int64_t NowMicroseconds() const override;

private:
    std::unique_ptr<QTimer> timer_;
    std::function<void()> tick_;
    int interval_ = 0;
};

// A timer that ticks only when the test says so, with a clock that moves only when told.
class ManualTimerService : public TimerService {
public:
    void SetInterval(int milliseconds) override { interval_ = milliseconds < 0 ? 0 : milliseconds; }
    int Interval() const override { return interval_; }
    void SetTick(std::function<void()> tick) override { tick_ = std::move(tick); }
    std::int64_t NowMicroseconds() const override { return nowUs_; }
    void Advance(std::int64_t microseconds) { nowUs_ += microseconds; }
    bool Running() const { return interval_ > 0; }
    // Runs one tick when the timer is running; returns whether it ran.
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
    std::int64_t nowUs_ = 0;
};
