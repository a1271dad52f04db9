#include "document/stage/frame_schedule.h"

#include <cmath>

void FrameSchedule::Start(std::int64_t nowUs, double periodMs) {
    started_ = true;
    startUs_ = nowUs;
    periodUs_ = periodMs > 0.0 ? periodMs * 1000.0 : 0.0;
    shown_ = 0;
}

int FrameSchedule::FrameShown(std::int64_t shownUs, std::int64_t nowUs, double periodMs) {
    if (!started_) {
        Start(shownUs, periodMs);
    } else {
        ++shown_;
    }
    if (periodUs_ <= 0.0) {
        return 1;
    }
    const double shownDue = static_cast<double>(startUs_) + static_cast<double>(shown_) * periodUs_;
    if (static_cast<double>(shownUs) - shownDue > periodUs_) {
        Start(shownUs, periodUs_ / 1000.0);
    }
    const double due = static_cast<double>(startUs_) + static_cast<double>(shown_ + 1) * periodUs_;
    // Rounded up: a frame is never shown before its moment, and at most a millisecond after.
    const double waitMs = std::ceil((due - static_cast<double>(nowUs)) / 1000.0);
    if (waitMs < 1.0) {
        return 1;
    }
    return waitMs > 1.0e9 ? 1000000000 : static_cast<int>(waitMs);
}
