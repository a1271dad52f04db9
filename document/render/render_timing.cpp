/*
 * Turns frame counts into elapsed milliseconds and derives from them a travelled distance, a
 * position on a motion path, the picture an animation segment shows, a rotation angle and the
 * visible part of a typed GBK text. The functions keep no state between calls: each checks its
 * divisor first and clamps any double result to the int range before converting.
 * ChooseSegmentPicture and ChooseSegmentFrame share one template and differ only in how a
 * picture's delay is read. TypedText cuts its text through WholeCharacterPrefix, which steps over
 * whole characters by the GBK lead-byte test.
 */
#include "document/render/render_timing.h"

#include "platform/text/gbk.h"

#include <algorithm>
#include <cmath>

namespace {
// Slack for floating-point error when elapsed times are compared with durations, delay sums and
// 360 degrees.
constexpr double kTolerance = 1e-7;
} // namespace

int TravelledDistance(int elapsedFrames, int frameMs, int moveInterval, int moveStep) {
    if (elapsedFrames <= 0 || moveInterval <= 0) {
        return 0;
    }
    // Milliseconds are computed in double so frame counts times frame length cannot overflow an
    // int; e.g. 10 frames of 40 ms with a step of 5 every 100 ms gives t = 400 and trunc(400 / 100
    // * 5) = 20.
    const double t = static_cast<double>(elapsedFrames) * frameMs;
    const double dist = std::trunc(t / moveInterval * moveStep);
    // Clamp far-out values instead of overflowing the integer.
    return static_cast<int>(std::clamp(dist, -2147483647.0, 2147483647.0));
}

int PathPosition(int distance, int pathLength, int moveCount) {
    if (pathLength <= 0) {
        return 0;
    }
    // Only a distance past the length wraps. With length 100 and distance 250, laps is 2: with
    // moveCount 3 the result is 50, and with moveCount 2 every pass is done and the result is 100.
    // A distance equal to the length is returned as it is.
    if (distance > pathLength) {
        const int laps = distance / pathLength;
        if (laps < moveCount || moveCount == 0) {
            return distance % pathLength;
        }
        return pathLength;
    }
    return distance;
}

namespace {

// `delayAt(i)` is the delay of picture i (0-based) of `size`.
template <typename DelayAt>
SegmentChoice ChooseAmong(int elapsedFrames, int frameMs, int segmentDuration, size_t size, DelayAt delayAt,
                          int pictureLimit) {
    SegmentChoice choice;
    // Limits the count to the span's size so delayAt never indexes past it; a negative limit gives
    // 0, which returns Index 0.
    const int count = std::clamp(pictureLimit, 0, static_cast<int>(size));
    if (count <= 0) {
        return choice;
    }
    // Picture 1 is the answer at the start and also whenever the loop below finds no delay sum
    // reaching t.
    choice.Index = 1;
    if (elapsedFrames <= 0) {
        return choice;
    }
    double t = static_cast<double>(elapsedFrames) * frameMs;
    choice.Elapsed = static_cast<int>(std::clamp(std::trunc(t), -2147483647.0, 2147483647.0));
    // Without a positive duration there is no period to wrap at.
    if (segmentDuration > 0 && t - segmentDuration > kTolerance) {
        // Wraps t into one pass, e.g. t = 1000 with duration 300 gives 100. A t that lands exactly
        // on a pass end (900) becomes 300 rather than 0, so the end of a pass still shows the last
        // picture.
        t = std::fmod(t, static_cast<double>(segmentDuration));
        if (std::fabs(t) <= kTolerance) {
            t = segmentDuration;
        }
    }
    int64_t sum = 0;
    // The first picture whose running delay sum reaches t wins; e.g. delays {100, 100, 100} with t
    // = 150 give sums 100 then 200, so Index is 2.
    for (int i = 1; i <= count; ++i) {
        sum += delayAt(static_cast<size_t>(i - 1));
        if (static_cast<double>(sum) >= t - kTolerance) {
            choice.Index = i;
            break;
        }
    }
    return choice;
}

} // namespace

SegmentChoice ChooseSegmentPicture(int elapsedFrames, int frameMs, int segmentDuration,
                                   std::span<const int> delays, int pictureLimit) {
    return ChooseAmong(
        elapsedFrames, frameMs, segmentDuration, delays.size(), [delays](size_t i) { return delays[i]; },
        pictureLimit);
}

SegmentChoice ChooseSegmentFrame(int elapsedFrames, int frameMs, int segmentDuration,
                                 std::span<const AnimationFrame> pictures, int pictureLimit) {
    return ChooseAmong(
        elapsedFrames, frameMs, segmentDuration, pictures.size(),
        [pictures](size_t i) { return pictures[i].Delay; }, pictureLimit);
}

float TimedRotationAngle(int elapsedMs, int rotationInterval, float rotationStep) {
    if (rotationInterval <= 0) {
        return 0.0f;
    }
    float a = static_cast<float>(elapsedMs) / static_cast<float>(rotationInterval);
    a = a * rotationStep;
    // Only angles above 360 are wrapped; e.g. 5000 ms at interval 100 and step 10 gives 500,
    // returned as 140. An angle of exactly 360 is returned unchanged.
    if (a - 360.0f > kTolerance) {
        return static_cast<float>(std::fmod(static_cast<double>(a), 360.0));
    }
    return a;
}

size_t WholeCharacterPrefix(std::string_view text, int64_t maxBytes) {
    if (maxBytes <= 0) {
        return 0;
    }
    const size_t limit = static_cast<size_t>(std::min<int64_t>(maxBytes, static_cast<int64_t>(text.size())));
    size_t i = 0;
    while (i < limit) {
        // A lead byte starts a two-byte character. If its trail byte would fall past the limit,
        // the character is left out whole; e.g. "a" followed by a two-byte character with maxBytes
        // 2 gives 1.
        const size_t step = platform::IsGbkLeadByteAt(text, i) ? 2 : 1;
        if (i + step > limit) {
            break;
        }
        i += step;
    }
    return i;
}

std::string TypedText(std::string_view text, int visibleChars) {
    const size_t n = WholeCharacterPrefix(text, visibleChars);
    if (n == 0) {
        return {};
    }
    std::string shown(text.substr(0, n));
    // The underscore serves as the typing cursor after the visible part.
    shown += '_';
    return shown;
}
