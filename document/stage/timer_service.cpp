/*
 * Backs TimerService with a QTimer. SetInterval stores the interval and starts or stops the timer,
 * and each timeout runs the tick last set, so SetTick may come before or after the timer starts.
 */
#include "document/stage/timer_service.h"

#include <QTimer>

#include <chrono>

std::int64_t SteadyMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

QtTimerService::QtTimerService(Qt::TimerType type) : timer_(std::make_unique<QTimer>()) {
    timer_->setTimerType(type);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        if (tick_) {
            tick_();
        }
    });
}

QtTimerService::~QtTimerService() = default;

void QtTimerService::SetInterval(int milliseconds) {
    // A negative interval is stored as 0 and stops the timer, so Interval never reports below 0.
    interval_ = milliseconds < 0 ? 0 : milliseconds;
    if (interval_ == 0) {
        timer_->stop();
    } else {
        timer_->start(interval_);
    }
}

int QtTimerService::Interval() const {
    return interval_;
}

void QtTimerService::SetTick(std::function<void()> tick) {
    tick_ = std::move(tick);
}

std::int64_t QtTimerService::NowMicroseconds() const {
    return SteadyMicroseconds();
}
