// The renderer's clock: distances, laps along a path, segment pictures by time, typed text.
#include "document/render/render_timing.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RenderTiming, TravelledDistanceFollowsIntervalAndStep) {
    // FrameRate 100, interval 200, step 2: the eleventh frame (10 elapsed) has gone 10 pixels.
    EXPECT_EQ(TravelledDistance(10, 100, 200, 2), 10);
    EXPECT_EQ(TravelledDistance(0, 100, 200, 2), 0);
    EXPECT_EQ(TravelledDistance(3, 100, 200, 0), 0);
    EXPECT_EQ(TravelledDistance(1, 50, 200, 2), 0); // 0.5 truncates
}

TEST(RenderTiming, ZeroIntervalNeverDivides) {
    EXPECT_EQ(TravelledDistance(5, 100, 0, 2), 0);
    EXPECT_EQ(TimedRotationAngle(500, 0, 10.0f), 0.0f);
}

TEST(RenderTiming, PathPositionCountsLaps) {
    struct Case {
        int dist, moveCount, expected;
    };
    const std::vector<Case> cases = {
        {50, 1, 50},  {100, 1, 100}, {150, 1, 100}, // one pass: stays at the end
        {150, 2, 50}, {250, 2, 100},                // second pass, then done
        {250, 0, 50},                               // endless
        {200, 3, 0},                                // start of the third pass
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathPosition(c.dist, 100, c.moveCount), c.expected) << c.dist << " " << c.moveCount;
    }
    EXPECT_EQ(PathPosition(10, 0, 1), 0);
}

TEST(RenderTiming, SegmentPictureByTime) {
    // FrameRate 100, delays 100/200/300 (600 ms a pass), first frame 1.
    const std::vector<int> delays = {100, 200, 300};
    const int expected[] = {1, 1, 2, 2, 3, 3, 3, 1, 2, 2, 3, 3, 3};
    for (int frame = 1; frame <= 13; ++frame) {
        const SegmentChoice c = ChooseSegmentPicture(frame - 1, 100, 600, delays, 3);
        EXPECT_EQ(c.Index, expected[frame - 1]) << "frame " << frame;
        EXPECT_EQ(c.Elapsed, (frame - 1) * 100);
    }
}

TEST(RenderTiming, PlayerSegmentUsesStoredCount) {
    // Delays 100/100/200 at 100 ms a frame: offsets 0..8.
    const std::vector<int> delays = {100, 100, 200};
    const int expected[] = {1, 1, 2, 3, 3, 1, 2, 3, 3};
    for (int n = 0; n <= 8; ++n) {
        EXPECT_EQ(ChooseSegmentPicture(n, 100, 400, delays, 3).Index, expected[n]) << n;
    }
    // A stored count above the list never reaches past it.
    EXPECT_EQ(ChooseSegmentPicture(4, 100, 400, delays, 99).Index, 3);
    // Zero time per frame: the first picture, no elapsed time.
    EXPECT_EQ(ChooseSegmentPicture(4, 0, 400, delays, 3).Index, 1);
    EXPECT_EQ(ChooseSegmentPicture(4, 0, 400, delays, 3).Elapsed, 0);
}

TEST(RenderTiming, SegmentWithoutDurationOrPictures) {
    const std::vector<int> zeros = {0, 0};
    const SegmentChoice c = ChooseSegmentPicture(5, 100, 0, zeros, 2);
    EXPECT_EQ(c.Index, 1);
    EXPECT_EQ(ChooseSegmentPicture(5, 100, 600, {}, 3).Index, 0);
    const std::vector<int> one = {100};
    EXPECT_EQ(ChooseSegmentPicture(5, 100, 100, one, 0).Index, 0);
}

TEST(RenderTiming, TimedRotationWrapsAbove360) {
    EXPECT_FLOAT_EQ(TimedRotationAngle(1000, 100, 10.0f), 100.0f);
    EXPECT_FLOAT_EQ(TimedRotationAngle(4000, 100, 10.0f), 40.0f);
    EXPECT_FLOAT_EQ(TimedRotationAngle(3600, 100, 10.0f), 360.0f);
}

TEST(RenderTiming, TypedTextShowsWholeCharactersAndCursor) {
    EXPECT_EQ(TypedText("ab", 2), "ab_");
    EXPECT_EQ(TypedText("ab", 0), "");
    EXPECT_EQ(TypedText("ab", 9), "ab_");
    EXPECT_EQ(TypedText("ab", -3), "");
    const std::string chinese = "\xCE\xC4\xD7\xD6"; // two GBK characters
    EXPECT_EQ(TypedText(chinese, 3), "\xCE\xC4_");  // half a character is not shown
    EXPECT_EQ(TypedText(chinese, 1), "");
    EXPECT_EQ(TypedText(chinese, 4), chinese + "_");
}
