// Behaviours while rendering: motion paths, laps, straight movement.
#include "document/render/behaviours.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A moving element shown from frame 1 to `frames`, interval 100 ms, 1 pixel per step, at
// 100 ms per frame: it travels 1 pixel per frame.
ElementRecord MovingElement(int frames) {
    ElementRecord e;
    e.Kind = KindRectangle;
    e.Moving = 1;
    e.FirstFrame = 1;
    e.LastFrame = frames;
    e.States.assign(static_cast<size_t>(frames), FrameState{});
    e.MoveInterval = 100;
    e.MoveStep = 1;
    e.MoveCount = 1;
    e.CentreX = 5;
    e.CentreY = 5;
    return e;
}

// A straight path of length 100 from (0, 0) to (100, 0), absolute, starting at point 1.
void GiveStraightPath(ElementRecord& e) {
    e.MotionPath = {GpPointF{0, 0}, GpPointF{100, 0}};
    e.MotionPathLength = 100;
    e.MotionPathStart = 1;
    e.MotionPathRelative = 0;
}

constexpr BehaviourClock kClock{100, false};

} // namespace

TEST(BehaviourMotionPath, PositionsAlongAPathOfLength100) {
    struct Case {
        int moveCount;
        int frame; // dist = frame - 1
        int centreX;
    };
    const std::vector<Case> cases = {
        {1, 1, 0},     // first frame: on the start point
        {1, 51, 50},   // half way
        {1, 101, 100}, // exactly at the end
        {1, 151, 100}, // one pass: stays at the last point
        {2, 151, 50},  // second pass
        {2, 251, 100}, // both passes done
        {0, 251, 50},  // endless
        {3, 201, 0},   // start of the third pass
    };
    for (const Case& c : cases) {
        ElementRecord e = MovingElement(300);
        GiveStraightPath(e);
        e.MoveCount = c.moveCount;
        MotionPoints points;
        RunBehaviours(e, c.frame, c.frame, points, kClock);
        const FrameState& s = e.States[static_cast<size_t>(c.frame - 1)];
        EXPECT_EQ(s.Left + e.CentreX, c.centreX) << "count " << c.moveCount << " frame " << c.frame;
        EXPECT_EQ(s.Top + e.CentreY, 0);
    }
}

TEST(BehaviourMotionPath, MotionPointsFollowTheSegment) {
    ElementRecord e = MovingElement(300);
    e.MotionPath = {GpPointF{0, 0}, GpPointF{100, 0}, GpPointF{100, 100}};
    e.MotionPathLength = 200;
    e.MotionPathStart = 1;
    MotionPoints points;
    RunBehaviours(e, 151, 151, points, kClock); // 150 along: 50 down the second leg
    EXPECT_EQ(e.States[150].Left + 5, 100);
    EXPECT_EQ(e.States[150].Top + 5, 50);
    EXPECT_FLOAT_EQ(points.Previous.X, 100);
    EXPECT_FLOAT_EQ(points.Previous.Y, 0);
    EXPECT_FLOAT_EQ(points.Next.Y, 100);
}

TEST(BehaviourMotionPath, RelativePathStartsWhereTheElementIs) {
    ElementRecord e = MovingElement(30);
    e.MotionPath = {GpPointF{5, 5}, GpPointF{25, 5}}; // first point on the centre
    e.MotionPathLength = 20;
    e.MotionPathStart = 1;
    e.MotionPathRelative = 1;
    e.MoveCount = 1;
    for (FrameState& s : e.States) {
        s.Left = 40;
        s.Top = 60;
    }
    MotionPoints points;
    RunBehaviours(e, 1, 1, points, kClock);
    EXPECT_EQ(e.States[0].Left, 40); // the first frame keeps its place
    RunBehaviours(e, 11, 11, points, kClock);
    EXPECT_EQ(e.States[10].Left, 50);
    EXPECT_EQ(e.States[10].Top, 60);
}

TEST(BehaviourMotionPath, InconsistentSettingsReadNothingOutside) {
    ElementRecord e = MovingElement(10);
    GiveStraightPath(e);
    e.MotionPathStart = 7; // beyond the path
    MotionPoints points;
    RunBehaviours(e, 5, 5, points, kClock); // walks from the last point: reaches nothing
    EXPECT_EQ(e.States[4].Left, 0);
    EXPECT_FLOAT_EQ(points.Next.X, 100);
    e.MotionPath.clear();
    RunBehaviours(e, 6, 6, points, kClock);
    e.MoveInterval = 0;
    GiveStraightPath(e);
    RunBehaviours(e, 6, 6, points, kClock);
    EXPECT_EQ(e.States[5].Left + 5, 0);       // no distance without an interval
    RunBehaviours(e, 99, 99, points, kClock); // a state index beyond the states
}

TEST(BehaviourMotionPath, SegmentsLongerThanTheIntRangeInAllAreSummedWithoutOverflow) {
    // A damaged draft: path points a billion pixels apart and a huge step. The second segment
    // takes the running length past the int range before the position is reached.
    ElementRecord e = MovingElement(10);
    e.MotionPath = {GpPointF{0, 0}, GpPointF{1.5e9f, 0}, GpPointF{0, 0}, GpPointF{1.5e9f, 0}};
    e.MotionPathLength = 2147483647;
    e.MotionPathStart = 1;
    e.MoveStep = 1000000000; // 2e9 pixels after two frames
    MotionPoints points;
    RunBehaviours(e, 3, 3, points, kClock);
    EXPECT_NEAR(e.States[2].Left + 5, 1.0e9, 256.0); // half a billion back along the second segment
    EXPECT_FLOAT_EQ(points.Previous.X, 1.5e9f);
    EXPECT_FLOAT_EQ(points.Next.X, 0.0f);
}

TEST(BehaviourDirectional, NinetyDegreesFrom100_50) {
    ElementRecord e = MovingElement(20);
    e.DirectionalMove = 1;
    e.Direction = 90.0f;
    e.MoveInterval = 200;
    e.MoveStep = 2;
    for (FrameState& s : e.States) {
        s.Left = 95;
        s.Top = 45; // centre (100, 50)
    }
    MotionPoints points;
    points.Previous = {7, 7};
    RunBehaviours(e, 11, 11, points, kClock); // t = 1000 ms, dist 10
    EXPECT_EQ(e.States[10].Left, 110 - e.CentreX);
    EXPECT_EQ(e.States[10].Top, 45);
    EXPECT_FLOAT_EQ(points.Previous.X, 7); // straight movement leaves the path points alone
    RunBehaviours(e, 1, 1, points, kClock);
    EXPECT_EQ(e.States[0].Left, 95);
}

TEST(BehaviourDirectional, NotMovingMeansNotMoved) {
    ElementRecord e = MovingElement(20);
    e.Moving = 0;
    e.DirectionalMove = 1;
    e.Direction = 180.0f;
    MotionPoints points;
    RunBehaviours(e, 11, 11, points, kClock);
    EXPECT_EQ(e.States[10].Top, 0);
    // A single-point path has no length: the straight movement applies.
    e.Moving = 1;
    e.MotionPath = {GpPointF{3, 3}};
    e.MotionPathLength = 0;
    RunBehaviours(e, 11, 11, points, kClock);
    EXPECT_EQ(e.States[10].Top + e.CentreY, 5 + 10);
}
