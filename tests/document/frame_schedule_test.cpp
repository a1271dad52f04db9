// The play timers' schedule: frames due at start + n × period keep the rate whatever the work
// of a frame, a short stall is caught up without rushing, a long one starts afresh.
#include "document/stage/frame_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Plays `frames` frames at `fps` on a timer that fires exactly when asked; each frame's work
// takes `workUs`, and the frame numbered `stallAt` is held up by `stallUs` more. Returns the
// moments (µs) the frames were shown.
std::vector<std::int64_t> Play(double fps, int frames, std::int64_t workUs, int stallAt = -1,
                               std::int64_t stallUs = 0) {
    FrameSchedule schedule;
    const double periodMs = 1000.0 / fps;
    std::vector<std::int64_t> shown;
    std::int64_t now = 0;
    for (int i = 0; i < frames; ++i) {
        if (i == stallAt) {
            now += stallUs;
        }
        shown.push_back(now);
        const int wait = schedule.FrameShown(now, now + workUs, periodMs);
        EXPECT_GE(wait, 1);
        now += workUs + static_cast<std::int64_t>(wait) * 1000;
    }
    return shown;
}

} // namespace

TEST(FrameSchedule, FramesKeepTheirRateWhateverTheWorkOfAFrame) {
    for (const std::int64_t work : {0, 5000, 25000}) {
        SCOPED_TRACE(work);
        const std::vector<std::int64_t> shown = Play(30.0, 301, work);
        // 300 periods of 33.3 ms: 10 s, each frame at most a millisecond after its moment.
        for (size_t n = 0; n < shown.size(); ++n) {
            const double due = static_cast<double>(n) * 1000000.0 / 30.0;
            ASSERT_GE(static_cast<double>(shown[n]), due) << n;
            ASSERT_LE(static_cast<double>(shown[n]), due + 1000.0) << n;
        }
    }
}

TEST(FrameSchedule, AShortStallIsCaughtUpAtNoMoreThanTwiceTheRate) {
    // Held up for 250 ms (7.5 frames) at frame 30.
    const std::vector<std::int64_t> shown = Play(30.0, 120, 2000, 30, 250000);
    const double period = 1000000.0 / 30.0;
    for (size_t n = 31; n < shown.size(); ++n) {
        ASSERT_GE(static_cast<double>(shown[n] - shown[n - 1]), period / 2.0 - 1.0) << n;
    }
    // A second later the frames are back on their moments: nothing was lost for good.
    for (size_t n = 70; n < shown.size(); ++n) {
        const double due = static_cast<double>(n) * period;
        ASSERT_GE(static_cast<double>(shown[n]), due) << n;
        ASSERT_LE(static_cast<double>(shown[n]), due + 1000.0) << n;
    }
}

TEST(FrameSchedule, ALongStallStartsTheScheduleAfresh) {
    // Held up for two seconds: the next frame follows a whole period after the late one.
    const std::vector<std::int64_t> shown = Play(10.0, 10, 0, 5, 2000000);
    EXPECT_EQ(shown[6] - shown[5], 100000);
    EXPECT_EQ(shown[9] - shown[5], 400000);
}
