#pragma once
// The drawing timer as the document sees it: an interval in milliseconds, where writing a value
// above 0 (re)starts the timer and 0 stops it. The main window's timer is a QtTimerService; the
// tests drive a ManualTimerService by hand.

#include <QObject>

#include <functional>
#include <memory>

class QTimer;

class TimerService {
public:
    virtual ~TimerService() = default;
    // Above 0: the timer runs with this interval from now on; 0: it stops.
    virtual void SetInterval(int milliseconds) = 0;
    virtual int Interval() const = 0;
    // The routine each tick runs.
    virtual void SetTick(std::function<void()> tick) = 0;
};

// Over a QTimer on the calling thread's event loop.
class QtTimerService : public TimerService {
public:
    QtTimerService();
    ~QtTimerService() override;
    void SetInterval(int milliseconds) override;
    int Interval() const override;
    void SetTick(std::function<void()> tick) override;

private:
    std::unique_ptr<QTimer> timer_;
    std::function<void()> tick_;
    int interval_ = 0;
};

// A timer that ticks only when the test says so.
class ManualTimerService : public TimerService {
public:
    void SetInterval(int milliseconds) override { interval_ = milliseconds < 0 ? 0 : milliseconds; }
    int Interval() const override { return interval_; }
    void SetTick(std::function<void()> tick) override { tick_ = std::move(tick); }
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
};
