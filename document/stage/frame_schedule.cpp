#include "document/stage/frame_schedule.h"

#include <algorithm>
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
    const double shown = static_cast<double>(shownUs);
    const double shownDue = static_cast<double>(startUs_) + static_cast<double>(shown_) * periodUs_;
    if (shown - shownDue > std::max(periodUs_, kLongStallUs)) {
        Start(shownUs, periodUs_ / 1000.0);
    }
    // Behind after a short stall, the frames catch up at no more than twice their rate rather
    // than all at once; on time, the next is due one period after this one's moment.
    const double due = std::max(static_cast<double>(startUs_) + static_cast<double>(shown_ + 1) * periodUs_,
                                shown + periodUs_ / 2.0);
    // Rounded up: a frame is never shown before its moment, and at most a millisecond after.
    const double waitMs = std::ceil((due - static_cast<double>(nowUs)) / 1000.0);
    if (waitMs < 1.0) {
        return 1;
    }
    return waitMs > 1.0e9 ? 1000000000 : static_cast<int>(waitMs);
}
